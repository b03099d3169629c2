// The system's own Env on POSIX systems.
#include "platform/posix/posix_env.h"

namespace orl {

Env* Env::Default() {
  // Never destroyed: threads and static destructors of the host may still use it
  // while the process ends.
  static PosixEnv* env = new PosixEnv;
  return env;
}

char16_t PosixEnv::PathSeparator() const { return u'/'; }

}  // namespace orl
