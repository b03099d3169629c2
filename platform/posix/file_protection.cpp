// Who may change or read a file on POSIX systems: the owner and mode bits of the file
// and of the folders above it, after links are resolved.
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/posix/posix_env.h"
#include "platform/posix/posix_files.h"

namespace orl {

namespace {

// The path with every link resolved; empty when it does not exist.
std::string Resolved(const std::string& path) {
  char* r = ::realpath(path.c_str(), nullptr);
  if (!r) return {};
  std::string out = r;
  ::free(r);
  return out;
}

// Owned by this user or root, and not writable by group or others. A sticky folder that
// others may write still lets them create a file of any free name in it, so it counts
// as writable.
bool OwnedAndUnwritable(const std::string& path, bool folder) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) return false;
  if (st.st_uid != 0 && st.st_uid != ::geteuid()) return false;
  return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool LiesBelow(const std::string& path, const std::string& top) {
  if (top == "/") return path.size() > 1 && path[0] == '/';
  return path.size() > top.size() && path.compare(0, top.size(), top) == 0 && path[top.size()] == '/';
}

}  // namespace

bool PosixEnv::IsInstallationFile(const WideString& path, const WideString& top) {
  std::string file = Resolved(posix::NativePath(path));
  if (file.empty() || !OwnedAndUnwritable(file, false)) return false;
  std::string stop = top.empty() ? std::string() : Resolved(posix::NativePath(top));
  if (stop.empty() || !LiesBelow(file, stop)) stop = "/";
  std::string folder = file;
  for (;;) {
    size_t cut = folder.find_last_of('/');
    folder = cut == 0 ? std::string("/") : folder.substr(0, cut);
    if (!OwnedAndUnwritable(folder, true)) return false;
    if (folder == stop || folder == "/") return true;
  }
}

bool PosixEnv::ReadableByOthers(const WideString& path) {
  struct stat st {};
  if (path.empty() || ::stat(posix::NativePath(path).c_str(), &st) != 0) return false;
  return (st.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

}  // namespace orl
