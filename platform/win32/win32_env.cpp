// The system's own Env on Windows.
#include "platform/win32/win32_env.h"

namespace orl {

Env* Env::Default() {
  // Never destroyed: threads of the library may still use it while the process ends.
  static Win32Env* env = new Win32Env;
  return env;
}

char16_t Win32Env::PathSeparator() const { return u'\\'; }

}  // namespace orl
