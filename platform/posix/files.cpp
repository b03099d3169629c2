// Files and folders on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/posix/posix_env.h"
#include "platform/posix/posix_files.h"

namespace orl {

namespace posix {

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

bool WriteAll(int fd, std::string_view head, std::string_view body) {
  while (!head.empty()) {
    iovec parts[2] = {{const_cast<char*>(head.data()), head.size()}, {const_cast<char*>(body.data()), body.size()}};
    ssize_t w = ::writev(fd, parts, body.empty() ? 1 : 2);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    const size_t done = static_cast<size_t>(w);
    if (done < head.size()) {
      head.remove_prefix(done);
      continue;
    }
    body.remove_prefix(done - head.size());
    head = {};
  }
  return WriteAll(fd, body.data(), body.size());
}

namespace {
std::atomic<uint64_t> g_tempCounter{0};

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
bool ReadWholeFile(const std::string& path, Bytes* out, size_t maxBytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // A device is never read whole: /dev/zero or a disk would only end at the bound.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
    ::close(fd);
    return false;
  }
  if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > maxBytes) {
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
    if (static_cast<size_t>(r) > maxBytes - data.size()) {
      ok = false;  // grew past the bound while being read
      break;
    }
    data.append(buf, static_cast<size_t>(r));
  }
  ::close(fd);
  if (!ok) return false;
  if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > data.size()) return false;
  *out = std::move(data);
  return true;
}

bool IsTemporaryOf(const std::string& entry, const std::string& base) {
  const std::string prefix = "." + base + ".tmp-";
  if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) return false;
  size_t i = prefix.size(), digits = 0;
  while (i < entry.size() && entry[i] >= '0' && entry[i] <= '9') ++i, ++digits;
  if (digits == 0 || i >= entry.size() || entry[i] != '-') return false;
  ++i;
  digits = 0;
  while (i < entry.size() && entry[i] >= '0' && entry[i] <= '9') ++i, ++digits;
  return digits > 0 && i == entry.size();
}

namespace {

bool LockFile(int fd, int how) {
  for (;;) {
    if (::flock(fd, how) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// Removes the temporary files of path's atomic writes that no writer holds: a writer
// keeps an exclusive lock on its temporary file from before its first byte until after
// its rename, so a file whose lock can be taken was left by a writer that is gone (a
// killed process; the lock went with it). The file is removed only if it is still the
// one that was locked. Anything else in the folder is left alone.
void RemoveStaleTemporaries(const std::string& folder, const std::string& prefix, const std::string& base,
                            const std::string& own) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (!IsTemporaryOf(name, base) || prefix + name == own) continue;
    const std::string stale = prefix + name;
    int fd = ::open(stale.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held {}, now {};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && LockFile(fd, LOCK_EX | LOCK_NB) &&
        ::lstat(stale.c_str(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino) {
      ::unlink(stale.c_str());
    }
    ::close(fd);
  }
  ::closedir(dir);
}

// Creates and locks a new temporary file for path; -1 on failure. A file that a
// cleaner removed between its creation and the lock is given up for a new name.
int CreateTemporary(const std::string& prefix, const std::string& base, std::string* temp) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%llu", static_cast<long>(::getpid()),
                  static_cast<unsigned long long>(g_tempCounter.fetch_add(1)));
    *temp = prefix + "." + base + suffix;
    // Owner only until the data is complete; O_EXCL never follows a link at the name.
    int fd = ::open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    bool locked = LockFile(fd, LOCK_EX);
    struct stat st {};
    bool linked = ::fstat(fd, &st) == 0 && st.st_nlink > 0;
    if (locked && linked) return fd;
    ::close(fd);
    if (!linked) continue;  // removed by a cleaner before the lock was taken
    ::unlink(temp->c_str());
    return -1;
  }
  return -1;
}

}  // namespace

bool CreateTemporaryFor(const std::string& path, TemporaryFile* t) {
  if (path.empty() || path.back() == '/') return false;
  size_t slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string prefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  // A hidden name that no reader of the folder takes for the real file; pid and a
  // counter keep concurrent writers (threads or processes) apart.
  t->fd = CreateTemporary(prefix, base, &t->name);
  if (t->fd < 0) return false;
  // Before the write, so that the space of writes cut off earlier is free for this one.
  RemoveStaleTemporaries(FolderOf(path), prefix, base, t->name);
  return true;
}

bool CommitTemporary(TemporaryFile* t, const std::string& path) {
  // A file that is replaced keeps its mode; a new one is for its owner only.
  struct stat old {};
  bool ok = true;
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ok = ::fchmod(t->fd, old.st_mode & 07777) == 0;
  ok = ok && ::fsync(t->fd) == 0;
  // Renamed while still locked, so that no cleaner takes it for a stale one.
  ok = ok && ::rename(t->name.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(t->name.c_str());
  ok = (::close(t->fd) == 0) && ok;
  t->fd = -1;
  if (!ok) return false;
  SyncFolder(FolderOf(path));
  return true;
}

void DiscardTemporary(TemporaryFile* t) {
  if (t->fd < 0) return;
  ::unlink(t->name.c_str());
  ::close(t->fd);
  t->fd = -1;
}

bool WriteFileAtomically(const std::string& path, const Bytes& data) { return WriteFileAtomically(path, {}, data); }

bool WriteFileAtomically(const std::string& path, std::string_view head, std::string_view data) {
  TemporaryFile t;
  if (!CreateTemporaryFor(path, &t)) return false;
  if (!WriteAll(t.fd, head, data)) {
    DiscardTemporary(&t);
    return false;
  }
  return CommitTemporary(&t, path);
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
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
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

bool PosixEnv::ReadFile(const WideString& path, Bytes* out, size_t maxBytes) {
  return !path.empty() && posix::ReadWholeFile(posix::NativePath(path), out, maxBytes);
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

bool PosixEnv::LinkFile(const WideString& existing, const WideString& newPath) {
  if (existing.empty() || newPath.empty()) return false;
  // linkat without AT_SYMLINK_FOLLOW names the entry itself, never a link's target.
  return ::linkat(AT_FDCWD, posix::NativePath(existing).c_str(), AT_FDCWD, posix::NativePath(newPath).c_str(), 0) == 0;
}

bool PosixEnv::FileStatus(const WideString& path, FileStatusInfo* out) {
  *out = FileStatusInfo();
  std::string p = posix::NativePath(path);
  struct stat st {};
  if (p.empty() || ::lstat(p.c_str(), &st) != 0) return false;
  if (S_ISREG(st.st_mode)) {
    out->kind = FileKind::Regular;
  } else if (S_ISDIR(st.st_mode)) {
    out->kind = FileKind::Directory;
  } else if (S_ISLNK(st.st_mode)) {
    out->kind = FileKind::Link;
  } else {
    out->kind = FileKind::Other;
  }
  out->size = out->kind == FileKind::Regular ? static_cast<uint64_t>(st.st_size) : 0;
  out->modifiedMillis = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
  return true;
}

bool PosixEnv::ReadFileHead(const WideString& path, size_t maxBytes, Bytes* out) {
  out->clear();
  std::string p = posix::NativePath(path);
  if (p.empty()) return false;
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  Bytes head(maxBytes, '\0');
  size_t got = 0;
  while (got < maxBytes) {
    ssize_t r = ::read(fd, &head[got], maxBytes - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      ::close(fd);
      return false;
    }
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  ::close(fd);
  head.resize(got);
  *out = std::move(head);
  return true;
}

}  // namespace orl
