// Files and folders on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/posix/posix_env.h"
#include "platform/posix/posix_files.h"

namespace orl {

namespace posix {

namespace {
std::atomic<uint64_t> g_tempCounter{0};

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Makes the rename itself durable. A folder that cannot be opened or synced (some
// file systems refuse) does not undo a rename that already happened.
void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Reads to the end of the file. A regular file must give at least the size it
// reported; pseudo files (sysfs, procfs) report no useful size and are read as they come.
bool ReadWholeFile(const std::string& path, Bytes* out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  Bytes data;
  if (S_ISREG(st.st_mode) && st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  bool ok = true;
  for (;;) {
    ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (r == 0) break;
    data.append(buf, static_cast<size_t>(r));
  }
  ::close(fd);
  if (!ok) return false;
  if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > data.size()) return false;
  *out = std::move(data);
  return true;
}

bool WriteFileAtomically(const std::string& path, const Bytes& data) {
  if (path.empty() || path.back() == '/') return false;
  std::string folder = FolderOf(path);
  size_t slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // A hidden name that no reader of the folder takes for the real file; pid and a
  // counter keep concurrent writers (threads or processes) apart.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%llu", static_cast<long>(::getpid()),
                  static_cast<unsigned long long>(g_tempCounter.fetch_add(1)));
    temp = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "." + base + suffix;
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = WriteAll(fd, data.data(), data.size());
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

bool MakeDirectories(const std::string& path) {
  if (path.empty()) return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t pos = 0;
  while (pos != std::string::npos) {
    pos = path.find('/', pos + 1);
    std::string part = path.substr(0, pos);
    if (part.empty()) continue;
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace posix

bool PosixEnv::FileExists(const WideString& path) {
  struct stat st {};
  return !path.empty() && ::stat(posix::NativePath(path).c_str(), &st) == 0;
}

bool PosixEnv::IsDirectory(const WideString& path) {
  struct stat st {};
  return !path.empty() && ::stat(posix::NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PosixEnv::ReadFile(const WideString& path, Bytes* out) {
  return !path.empty() && posix::ReadWholeFile(posix::NativePath(path), out);
}

bool PosixEnv::WriteFileAtomic(const WideString& path, const Bytes& data) {
  return posix::WriteFileAtomically(posix::NativePath(path), data);
}

bool PosixEnv::RemoveFile(const WideString& path) {
  std::string p = posix::NativePath(path);
  struct stat st {};
  if (p.empty() || ::lstat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return ::unlink(p.c_str()) == 0;
}

bool PosixEnv::RenameFile(const WideString& from, const WideString& to) {
  if (from.empty() || to.empty()) return false;
  return ::rename(posix::NativePath(from).c_str(), posix::NativePath(to).c_str()) == 0;
}

bool PosixEnv::CreateDirectories(const WideString& path) { return posix::MakeDirectories(posix::NativePath(path)); }

bool PosixEnv::ListFolder(const WideString& path, std::vector<DirEntry>* out) {
  std::string folder = posix::NativePath(path);
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  std::vector<DirEntry> entries;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    DirEntry entry;
    entry.name = Utf8ToWide(name);
    if (e->d_type == DT_DIR) {
      entry.isDirectory = true;
    } else if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      // Follows links, as the Windows listing reports the target's kind.
      struct stat st {};
      entry.isDirectory = ::stat((folder + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  *out = std::move(entries);
  return true;
}

}  // namespace orl
