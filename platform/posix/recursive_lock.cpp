// RecursiveLock on POSIX: a std::recursive_mutex.
#include <mutex>

#include "platform/env.h"

namespace orl {

// Keeps the mutex behind a pointer owned by RecursiveLock; a thread must unlock as often as it
// locked.
struct RecursiveLock::Impl {
  std::recursive_mutex mutex;
};

RecursiveLock::RecursiveLock() : impl_(new Impl) {}
RecursiveLock::~RecursiveLock() { delete impl_; }
void RecursiveLock::Lock() { impl_->mutex.lock(); }
void RecursiveLock::Unlock() { impl_->mutex.unlock(); }

}  // namespace orl
