// RecursiveLock on Windows: a critical section.
#include <windows.h>

#include "platform/env.h"

namespace orl {

struct RecursiveLock::Impl {
  CRITICAL_SECTION section;
};

RecursiveLock::RecursiveLock() : impl_(new Impl) { InitializeCriticalSection(&impl_->section); }
RecursiveLock::~RecursiveLock() {
  DeleteCriticalSection(&impl_->section);
  delete impl_;
}
// The thread that holds the section may enter again without blocking; each Lock needs its own
// Unlock before another thread can get in.
void RecursiveLock::Lock() { EnterCriticalSection(&impl_->section); }
void RecursiveLock::Unlock() { LeaveCriticalSection(&impl_->section); }

}  // namespace orl
