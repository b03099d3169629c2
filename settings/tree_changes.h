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

namespace orl {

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

}  // namespace orl
