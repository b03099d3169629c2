// A process-wide count of changes to settings trees, so that a blob built from a tree
// can be reused until something changes: every operation that changes what a tree
// record holds (the folder and value lists, ids and names, current values, the fields
// of the folder kinds) raises it, in every tree of the process. A count that is the
// same as when a blob was built means no tree has changed since. Objects that are not
// yet in a tree (being built or read) need not count: adding them counts.
//
// Safe for concurrent use; a change on another thread's tree only makes a reuse less
// likely, never wrong.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace orl {

class IValue;

inline std::atomic<uint64_t> gTreeChanges{0};
// The part of those changes that alters which entry a search by id or name finds in a
// folder's own lists: entries added or removed, ids and display names replaced.
inline std::atomic<uint64_t> gTreeShapeChanges{0};

inline uint64_t TreeChangeCount() { return gTreeChanges.load(std::memory_order_acquire); }
inline uint64_t TreeShapeChangeCount() { return gTreeShapeChanges.load(std::memory_order_acquire); }
inline void NoteTreeChange() { gTreeChanges.fetch_add(1, std::memory_order_acq_rel); }
inline void NoteTreeShapeChange() {
  gTreeShapeChanges.fetch_add(1, std::memory_order_acq_rel);
  NoteTreeChange();
}

// The last change that replaced one value's current value, with the count it raised
// the changes to, so that a blob whose tree has seen only that change since it was
// built can take the value's new record in place of a rebuild.
struct ValueChange {
  uint64_t count = 0;
  const IValue* value = nullptr;
};
inline std::mutex gValueChangeLock;
inline ValueChange gLastValueChange;

// Counts a change of value's current value (and nothing else about it).
inline void NoteValueChange(const IValue* value) {
  std::lock_guard<std::mutex> guard(gValueChangeLock);
  gLastValueChange = {gTreeChanges.fetch_add(1, std::memory_order_acq_rel) + 1, value};
}

// The value whose current value changed when that was the one change of any tree
// since the count stood at since, with the count now; none (value null) otherwise.
inline ValueChange SoleValueChangeSince(uint64_t since) {
  std::lock_guard<std::mutex> guard(gValueChangeLock);
  const uint64_t now = TreeChangeCount();
  if (now != since + 1 || gLastValueChange.count != now) return ValueChange();
  return gLastValueChange;
}

}  // namespace orl
