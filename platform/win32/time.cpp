// Clocks and sleeping on Windows.
#include <windows.h>

#include "platform/win32/win32_env.h"

namespace orl {

uint32_t Win32Env::TickCount() { return GetTickCount(); }

// The performance counter: GetTickCount64 advances in steps of the timer interrupt
// (10-16 ms), too coarse to measure short waits.
uint64_t Win32Env::NowMillis() {
  static const int64_t frequency = [] {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return f.QuadPart > 0 ? f.QuadPart : 1;
  }();
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return static_cast<uint64_t>(now.QuadPart / frequency * 1000 + now.QuadPart % frequency * 1000 / frequency);
}

void Win32Env::SleepMillis(uint32_t ms) { Sleep(ms); }

Env::LocalTime Win32Env::Now() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  return LocalTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

}  // namespace orl
