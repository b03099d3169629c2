// The reference count of the descriptors that model objects share (value_descriptor.h,
// folder_descriptor.h): what does not change with a value's current value or a folder's
// children, held once for an object and all its copies.
//
// A descriptor is immutable while it is shared; an object that must change its own takes
// a private copy first (copy on write). Counts are atomic: trees of several handles on
// several threads share the default template's descriptors.
#pragma once

#include <atomic>
#include <cstdint>

namespace orl {

class SharedDescriptor {
 public:
  SharedDescriptor() = default;
  // A copy starts unreferenced.
  SharedDescriptor(const SharedDescriptor&) {}
  SharedDescriptor& operator=(const SharedDescriptor&) = delete;
  virtual ~SharedDescriptor() = default;

  uint32_t AddRef() const { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
  uint32_t Release() const {
    const uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }
  // True when more than one reference holds it (it must not change then).
  bool Shared() const { return refs_.load(std::memory_order_acquire) > 1; }

 private:
  mutable std::atomic<uint32_t> refs_{0};
};

}  // namespace orl
