// The debugger channel on POSIX systems: standard error.
#include <cstdio>

#include "platform/posix/posix_env.h"

namespace orl {

// One write per line, so that lines of several threads do not interleave.
void PosixEnv::DebugOutput(const std::string& text) {
  std::string line = text;
  if (line.empty() || line.back() != '\n') line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace orl
