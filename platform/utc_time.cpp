// The UTC date and time from the system clock, the same on every system.
#include <chrono>

#include "platform/env.h"

namespace orl {

Env::LocalTime Env::UtcNow() {
  using namespace std::chrono;
  auto now = floor<seconds>(system_clock::now());
  auto day = floor<days>(now);
  year_month_day date{day};
  hh_mm_ss<seconds> time{now - day};
  return {int(date.year()), int(unsigned(date.month())), int(unsigned(date.day())), int(time.hours().count()),
          int(time.minutes().count()), int(time.seconds().count())};
}

}  // namespace orl
