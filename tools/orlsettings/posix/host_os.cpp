// The command-line host on POSIX systems.
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include "../host_os.h"

namespace orlcli {

void PrepareConsole() {}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::string DefaultSettingsFolder() {
  // A relative $XDG_CONFIG_HOME is invalid by the base-directory convention.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (home && *home) {
      base = home;
    } else if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
      base = pw->pw_dir;
    }
    if (base.empty()) return {};
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    base += "/.config";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/orlSettings";
}

std::filesystem::path PathFromUtf8(const std::string& utf8) { return std::filesystem::path(utf8); }
std::string PathToUtf8(const std::filesystem::path& path) { return path.string(); }

// The POSIX library finds the monitors itself and hands hosts no handles.
std::vector<HostMonitor> ConnectedMonitors() { return {}; }

}  // namespace orlcli
