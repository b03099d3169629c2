// Where things are on POSIX systems: the library's own folder, the host program, the
// user's data folder, write access to a folder, the environment.
#include <dlfcn.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/posix/posix_env.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/posix_module.h"

namespace orl {

namespace posix {

namespace {

std::string FindOwnModulePath() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&FindOwnModulePath), &info) == 0 || !info.dli_fname || !*info.dli_fname) {
    return {};
  }
  std::string path = info.dli_fname;
  // The main program may be reported by the name it was started with.
  if (path.find('/') == std::string::npos || path[0] != '/') {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real) {
      path = real;
      std::free(real);
    }
  }
  return path;
}

}  // namespace

// The module does not move while it is loaded: asked once (a relative name is resolved
// against the folder the process started in), since the tree writer asks on every save
// and export.
std::string OwnModulePath() {
  static const std::string path = FindOwnModulePath();
  return path;
}

}  // namespace posix

WideString PosixEnv::ModuleFolder() {
  std::string path = posix::OwnModulePath();
  if (path.empty()) return {};
  return Utf8ToWide(posix::FolderOf(path));
}

WideString PosixEnv::HostExecutablePath() {
  std::vector<char> buf(4096);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buf.size()) return Utf8ToWide(std::string(buf.data(), static_cast<size_t>(n)));
    buf.resize(buf.size() * 2);
  }
}

// Creating a file needs write and search permission on the folder.
bool PosixEnv::CanWriteFolder(const WideString& folder) {
  std::string path = folder.empty() ? std::string(".") : posix::NativePath(folder);
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

WideString PosixEnv::UserDataFolder() {
  std::string xdg = GetEnvVar("XDG_CONFIG_HOME");
  // Relative values are invalid by the base-directory convention and are ignored.
  if (!xdg.empty() && xdg[0] == '/') {
    while (xdg.size() > 1 && xdg.back() == '/') xdg.pop_back();
    return Utf8ToWide(xdg);
  }
  std::string home = GetEnvVar("HOME");
  if (home.empty()) {
    if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  if (home.empty()) return {};
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return Utf8ToWide(home + "/.config");
}

std::string PosixEnv::GetEnvVar(const char* name) {
  const char* v = name ? std::getenv(name) : nullptr;
  return v ? std::string(v) : std::string();
}

}  // namespace orl
