// The debugger channel on Windows: OutputDebugStringW, and standard error as well when
// the environment variable ORL_DEBUG_STDERR is set to anything but "0" (for hosts run
// from a console or under Wine, where no debugger listens).
#include <windows.h>

#include <cstdio>

#include "platform/win32/win32_env.h"
#include "platform/win32/win32_text.h"

namespace orl {

void Win32Env::DebugOutput(const std::string& text) {
  std::string line = text;
  if (line.empty() || line.back() != '\n') line.push_back('\n');
  OutputDebugStringW(win32::W(Utf8ToWide(line)));
  std::string flag = GetEnvVar("ORL_DEBUG_STDERR");
  if (!flag.empty() && flag != "0") std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace orl
