/*
 * Keeps one callback and its context for the whole process behind a mutex, and passes set-value
 * reports to it. Both are written and read as a pair under that mutex, so a report cannot combine
 * one registration's function with another's context.
 */
#include "settings/set_value_callback.h"

#include <mutex>

namespace orl {

namespace {

struct Registration {
  std::mutex mutex;
  SetValueCallback callback = nullptr;
  uint64_t context = 0;
};

Registration& Current() {
  static Registration r;
  return r;
}

}  // namespace

void SetSetValueCallback(SetValueCallback callback, uint64_t context) {
  Registration& r = Current();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.callback = callback;
  r.context = context;
}

bool HasSetValueCallback() {
  Registration& r = Current();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.callback != nullptr;
}

bool ReportSetValue(const char* path, const char* kind, const void* data, int32_t size) {
  Registration& r = Current();
  SetValueCallback callback;
  uint64_t context;
  {
    // The host may re-register from inside its callback; call it without the mutex.
    std::lock_guard<std::mutex> lock(r.mutex);
    callback = r.callback;
    context = r.context;
  }
  if (!callback) return false;
  // A negative size is reported like an empty value: null data, size 0.
  callback(context, path, kind, size > 0 ? data : nullptr, size > 0 ? size : 0);
  return true;
}

}  // namespace orl
