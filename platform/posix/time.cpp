// Clocks and sleeping on POSIX systems.
#include <time.h>

#include <cerrno>

#include "platform/posix/posix_env.h"

namespace orl {

namespace {
uint64_t MonotonicMillis() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}
}  // namespace

uint32_t PosixEnv::TickCount() { return static_cast<uint32_t>(MonotonicMillis()); }

uint64_t PosixEnv::NowMillis() { return MonotonicMillis(); }

void PosixEnv::SleepMillis(uint32_t ms) {
  timespec req{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  timespec rem{};
  // A signal handler of the host must not cut the wait short.
  while (::nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
}

Env::LocalTime PosixEnv::Now() {
  time_t now = ::time(nullptr);
  tm t{};
  ::localtime_r(&now, &t);
  return LocalTime{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

}  // namespace orl
