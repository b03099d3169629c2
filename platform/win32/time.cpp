// Clocks and sleeping on Windows.
#include <windows.h>

#include "platform/win32/win32_env.h"

namespace orl {

uint32_t Win32Env::TickCount() { return GetTickCount(); }

uint64_t Win32Env::NowMillis() { return GetTickCount64(); }

void Win32Env::SleepMillis(uint32_t ms) { Sleep(ms); }

Env::LocalTime Win32Env::Now() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  return LocalTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

}  // namespace orl
