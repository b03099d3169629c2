// The process-wide choice of Env: the system's own, or one a test installed.
#include <atomic>

#include "platform/env.h"

namespace orl {

namespace {
// Null means "the system's own". Atomic so that threads reading it while a test
// swaps it see one value or the other, never a torn pointer.
std::atomic<Env*> g_current{nullptr};
}  // namespace

Env* Env::Current() {
  Env* env = g_current.load(std::memory_order_acquire);
  return env ? env : Default();
}

void Env::SetCurrent(Env* env) { g_current.store(env, std::memory_order_release); }

}  // namespace orl
