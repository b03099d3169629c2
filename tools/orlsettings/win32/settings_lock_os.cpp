// The settings lock file on Windows: LockFileEx on the whole file.
#include <windows.h>

#include "../settings_lock.h"
#include "../text.h"

namespace orlcli {

intptr_t OpenLockFile(const std::string& path) {
  Text wide = FromUtf8(path);
  HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(wide.c_str()), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return -1;
  // A link (reparse point) in the lock file's place is refused, as on POSIX.
  BY_HANDLE_FILE_INFORMATION info = {};
  if (!GetFileInformationByHandle(h, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    CloseHandle(h);
    return -1;
  }
  return reinterpret_cast<intptr_t>(h);
}

bool TryLockFile(intptr_t file) {
  OVERLAPPED at = {};
  // Returns at once when another handle holds the lock. The range starts at offset 0 and may reach
  // past the end, so even an empty file can be locked.
  return LockFileEx(reinterpret_cast<HANDLE>(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                    MAXDWORD, &at) != 0;
}

void CloseLockFile(intptr_t file) {
  if (file == -1) return;
  OVERLAPPED at = {};
  // The range must equal the locked one.
  UnlockFileEx(reinterpret_cast<HANDLE>(file), 0, MAXDWORD, MAXDWORD, &at);
  CloseHandle(reinterpret_cast<HANDLE>(file));
}

void SleepMilliseconds(int ms) { Sleep(static_cast<DWORD>(ms)); }

}  // namespace orlcli
