// Machine identity and random numbers on Windows.
#include <windows.h>


#include "platform/random_sequence.h"
#include "platform/win32/win32_env.h"

namespace orl {

namespace {
uint64_t Seed() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  FILETIME ft{};
  GetSystemTimeAsFileTime(&ft);
  uint64_t wall = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  return static_cast<uint64_t>(counter.QuadPart) ^ (wall << 1) ^
         (static_cast<uint64_t>(GetCurrentProcessId()) << 32);
}
}  // namespace

// The volume of the drive Windows is installed on ("C:\").
uint32_t Win32Env::SystemVolumeSerial() {
  wchar_t windows[MAX_PATH];
  UINT n = GetSystemWindowsDirectoryW(windows, MAX_PATH);
  if (n < 3 || n >= MAX_PATH) return 0;
  wchar_t root[4] = {windows[0], windows[1], L'\\', 0};
  DWORD serial = 0;
  if (!GetVolumeInformationW(root, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0)) return 0;
  return serial;
}

uint32_t Win32Env::Random() {
  static RandomSequence sequence(Seed());
  return sequence.Next();
}

}  // namespace orl
