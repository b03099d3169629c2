// Files and folders on Windows.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <vector>

#include "platform/win32/win32_env.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_text.h"

namespace orl {

namespace {
std::atomic<uint64_t> g_tempCounter{0};

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

DWORD Attributes(const WideString& path) {
  return path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(win32::W(path));
}

bool WriteAll(HANDLE h, const char* p, size_t n) {
  while (n > 0) {
    DWORD chunk = n > (1u << 30) ? (1u << 30) : static_cast<DWORD>(n);
    DWORD written = 0;
    if (!::WriteFile(h, p, chunk, &written, nullptr) || written == 0) return false;
    p += written;
    n -= written;
  }
  return true;
}
// Replacing a file fails for a moment while another writer replaces it or a reader
// has it open (ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION); such a replace is tried
// again for up to about a second instead of losing the write.
bool ReplaceWithRetry(const WideString& from, const WideString& to) {
  DWORD target = GetFileAttributesW(win32::W(to));
  if (target != INVALID_FILE_ATTRIBUTES && (target & FILE_ATTRIBUTE_DIRECTORY)) return false;
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(win32::W(from), win32::W(to), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    DWORD error = GetLastError();
    if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt >= 200) return false;
    Sleep(attempt < 10 ? 0 : 5);
  }
}

// Carries the protection of the file that is about to be replaced over to its
// successor: the access list (so a save never opens the settings to more users) and the
// hidden, system and not-indexed attributes. This is what ReplaceFileW does; doing it
// here keeps the replace a single rename, which concurrent writers need (Wine's
// ReplaceFileW leaves backup files behind when writers meet, and keeps neither).
void CopyProtection(const WideString& from, const WideString& to) {
  DWORD attributes = GetFileAttributesW(win32::W(from));
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
  DWORD needed = 0;
  GetFileSecurityW(win32::W(from), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
  if (needed > 0) {
    std::vector<char> sd(needed);
    if (GetFileSecurityW(win32::W(from), DACL_SECURITY_INFORMATION, sd.data(), needed, &needed))
      SetFileSecurityW(win32::W(to), DACL_SECURITY_INFORMATION, sd.data());
  }
  const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  if (attributes & kept) SetFileAttributesW(win32::W(to), attributes & kept);
}

// "." + base + ".tmp-" + digits + "-" + digits, the name WriteFileAtomic gives its
// temporary files; *pid receives the writer's process id.
bool IsTemporaryOf(const WideString& entry, const WideString& base, DWORD* pid) {
  const WideString prefix = u"." + base + u".tmp-";
  if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) return false;
  size_t i = prefix.size();
  uint64_t id = 0;
  size_t digits = 0;
  for (; i < entry.size() && entry[i] >= u'0' && entry[i] <= u'9'; ++i, ++digits) id = id * 10 + (entry[i] - u'0');
  if (digits == 0 || digits > 10 || id > 0xFFFFFFFFu || i >= entry.size() || entry[i] != u'-') return false;
  digits = 0;
  for (++i; i < entry.size() && entry[i] >= u'0' && entry[i] <= u'9'; ++i) ++digits;
  *pid = static_cast<DWORD>(id);
  return digits > 0 && i == entry.size();
}

bool ProcessIsRunning(DWORD pid) {
  if (pid == GetCurrentProcessId()) return true;
  HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (!h) return GetLastError() == ERROR_ACCESS_DENIED;  // there, but not ours to open
  bool running = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
  CloseHandle(h);
  return running;
}

// Removes the temporary files of path's atomic writes that no live writer holds: the
// writer named in the file name has ended, and nobody has the file open (a writer
// holds it without sharing while it writes, so deleting a file in use fails).
void RemoveStaleTemporaries(const WideString& prefix, const WideString& base, const WideString& own) {
  WIN32_FIND_DATAW fd;
  HANDLE find = FindFirstFileW(win32::W(prefix + u"." + base + u".tmp-*"), &fd);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    WideString name = win32::FromW(std::wstring(fd.cFileName));
    DWORD pid = 0;
    if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsTemporaryOf(name, base, &pid) ||
        prefix + name == own || ProcessIsRunning(pid))
      continue;
    DeleteFileW(win32::W(prefix + name));
  } while (FindNextFileW(find, &fd));
  FindClose(find);
}
}  // namespace

bool Win32Env::FileExists(const WideString& path) { return Attributes(path) != INVALID_FILE_ATTRIBUTES; }

bool Win32Env::IsDirectory(const WideString& path) {
  DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32Env::ReadFile(const WideString& path, Bytes* out, size_t maxBytes) {
  if (path.empty()) return false;
  HANDLE h = CreateFileW(win32::W(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(h, &size) && size.QuadPart >= 0 && static_cast<uint64_t>(size.QuadPart) <= maxBytes;
  Bytes data;
  if (ok) {
    data.resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (ok && done < data.size()) {
      size_t left = data.size() - done;
      DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
      DWORD got = 0;
      ok = ::ReadFile(h, data.data() + done, chunk, &got, nullptr) && got > 0;
      done += got;
    }
  }
  CloseHandle(h);
  if (!ok) return false;
  *out = std::move(data);
  return true;
}

namespace win32 {

HANDLE CreateTemporaryFor(const WideString& path, WideString* temp) {
  if (path.empty() || IsSeparator(path.back())) return INVALID_HANDLE_VALUE;
  size_t cut = path.find_last_of(u"\\/");
  WideString prefix = cut == WideString::npos ? WideString() : path.substr(0, cut + 1);
  WideString base = cut == WideString::npos ? path : path.substr(cut + 1);
  // pid and a counter keep concurrent writers (threads or processes) apart.
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 16 && h == INVALID_HANDLE_VALUE; ++attempt) {
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".tmp-%lu-%llu", static_cast<unsigned long>(GetCurrentProcessId()),
                  static_cast<unsigned long long>(g_tempCounter.fetch_add(1)));
    *temp = prefix + u"." + base + Utf8ToWide(suffix);
    h = CreateFileW(W(*temp), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return INVALID_HANDLE_VALUE;
  }
  if (h == INVALID_HANDLE_VALUE) return h;
  // Before the write, so that the space of writes cut off earlier is free for this one.
  RemoveStaleTemporaries(prefix, base, *temp);
  return h;
}

bool CommitTemporary(HANDLE file, const WideString& temp, const WideString& path) {
  bool ok = FlushFileBuffers(file);
  ok = CloseHandle(file) && ok;
  if (ok) CopyProtection(path, temp);
  ok = ok && ReplaceWithRetry(temp, path);
  if (!ok) DeleteFileW(W(temp));
  return ok;
}

void DiscardTemporary(HANDLE file, const WideString& temp) {
  CloseHandle(file);
  DeleteFileW(W(temp));
}

}  // namespace win32

bool Win32Env::WriteFileAtomic(const WideString& path, const Bytes& data) {
  WideString temp;
  HANDLE h = win32::CreateTemporaryFor(path, &temp);
  if (h == INVALID_HANDLE_VALUE) return false;
  if (!WriteAll(h, data.data(), data.size())) {
    win32::DiscardTemporary(h, temp);
    return false;
  }
  return win32::CommitTemporary(h, temp, path);
}

bool Win32Env::RemoveFile(const WideString& path) { return !path.empty() && DeleteFileW(win32::W(path)); }

bool Win32Env::RenameFile(const WideString& from, const WideString& to) {
  return !from.empty() && !to.empty() && MoveFileExW(win32::W(from), win32::W(to), MOVEFILE_REPLACE_EXISTING);
}

// Creates each missing level in turn; levels that cannot be created because they are
// a drive or a share root simply exist already.
bool Win32Env::CreateDirectories(const WideString& path) {
  if (path.empty()) return false;
  if (IsDirectory(path)) return true;
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      WideString part = path.substr(0, i);
      if (!part.empty() && !IsSeparator(part.back()) && !IsDirectory(part)) CreateDirectoryW(win32::W(part), nullptr);
    }
  }
  return IsDirectory(path);
}

bool Win32Env::ListFolder(const WideString& path, std::vector<DirEntry>* out) {
  WideString pattern = path.empty() ? WideString(u".") : path;
  if (!IsSeparator(pattern.back())) pattern += u'\\';
  pattern += u'*';
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(win32::W(pattern), &fd);
  if (h == INVALID_HANDLE_VALUE) return false;
  std::vector<DirEntry> entries;
  do {
    WideString name = win32::FromW(std::wstring(fd.cFileName));
    if (name == u"." || name == u"..") continue;
    entries.push_back(DirEntry{name, (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  *out = std::move(entries);
  return true;
}

bool Win32Env::LinkFile(const WideString& existing, const WideString& newPath) {
  if (existing.empty() || newPath.empty()) return false;
  return CreateHardLinkW(win32::W(newPath), win32::W(existing), nullptr) != 0;
}

bool Win32Env::FileStatus(const WideString& path, FileStatusInfo* out) {
  *out = FileStatusInfo();
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (path.empty() || !GetFileAttributesExW(win32::W(path), GetFileExInfoStandard, &data)) return false;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    out->kind = FileKind::Link;
  } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    out->kind = FileKind::Directory;
  } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) {
    out->kind = FileKind::Other;
  } else {
    out->kind = FileKind::Regular;
    out->size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }
  // FILETIME counts 100 ns steps since 1601-01-01 UTC.
  const uint64_t ticks =
      (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  out->modifiedMillis = static_cast<int64_t>(ticks / 10000) - 11644473600000LL;
  return true;
}

bool Win32Env::ReadFileHead(const WideString& path, size_t maxBytes, Bytes* out) {
  out->clear();
  if (path.empty()) return false;
  HANDLE h = CreateFileW(win32::W(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  Bytes head(maxBytes, '\0');
  size_t got = 0;
  bool ok = true;
  while (got < maxBytes) {
    DWORD chunk = maxBytes - got > (1u << 30) ? (1u << 30) : static_cast<DWORD>(maxBytes - got);
    DWORD read = 0;
    if (!::ReadFile(h, &head[got], chunk, &read, nullptr)) {
      ok = false;
      break;
    }
    if (read == 0) break;
    got += read;
  }
  CloseHandle(h);
  if (!ok) return false;
  head.resize(got);
  *out = std::move(head);
  return true;
}

}  // namespace orl
