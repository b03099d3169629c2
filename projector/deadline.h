// The time a whole projector call may take, on the platform clock (Env::NowMillis), so
// that a test's driven clock decides when it has passed.
#pragma once

#include <cstdint>

#include "platform/env.h"

namespace orl {

class Deadline {
 public:
  // No bound: every wait keeps its own time-out.
  static Deadline None() { return Deadline(); }
  // Passes ms milliseconds from now.
  static Deadline After(uint32_t ms) {
    Deadline d;
    d.bounded_ = true;
    d.at_ = Env::Current()->NowMillis() + ms;
    return d;
  }

  bool Bounded() const { return bounded_; }
  bool Passed() const { return bounded_ && Env::Current()->NowMillis() >= at_; }
  // ms, or what is left of the bound when that is less.
  uint32_t Cap(uint32_t ms) const {
    if (!bounded_) return ms;
    uint64_t now = Env::Current()->NowMillis();
    uint64_t left = now >= at_ ? 0 : at_ - now;
    return left < ms ? static_cast<uint32_t>(left) : ms;
  }
  // Sleeps ms, cut short to what is left of the bound.
  void Sleep(uint32_t ms) const {
    uint32_t capped = Cap(ms);
    if (capped) Env::Current()->SleepMillis(capped);
  }

 private:
  Deadline() = default;
  bool bounded_ = false;
  uint64_t at_ = 0;
};

// How one exchange with a projector went, before it is judged as a recall's outcome.
enum class ProjectorReply {
  kOk,
  kUnreachable,  // no connection could be made (or the address is not dotted-decimal)
  kNoAnswer,     // connected, but the answer did not come (complete) in time
  kBusy,         // the projector said it is busy, for longer than the busy bound
  kRefused,      // the password or the community was not accepted
  kBadAnswer,    // an answer came that the protocol does not allow here
  kErrorCode,    // the projector answered with an error code
};

}  // namespace orl
