// An index of one folder list (child folders or values) by the folded hash of each
// entry's id and display name, so that finding the first entry that matches a key
// looks at the few entries of that hash instead of the whole list.
//
// Entries are kept sorted by hash and then by list position; a lookup checks the
// candidates of the key's hash in list order with the real comparison, so the first
// one confirmed is the first match of the list, whatever hashes collide.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace orl {

class ChildIndex {
 public:
  // idHash(i) and nameHash(i) give the hashes of entry i's id and display name.
  template <class IdHash, class NameHash>
  void Build(int32_t count, IdHash&& idHash, NameHash&& nameHash) {
    entries_.clear();
    entries_.reserve(static_cast<size_t>(count) * 2);
    for (int32_t i = 0; i < count; ++i) {
      entries_.push_back(Entry{idHash(i), i});
      const uint32_t name = nameHash(i);
      if (name != entries_.back().hash) entries_.push_back(Entry{name, i});
    }
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.hash != b.hash ? a.hash < b.hash : a.index < b.index; });
  }

  // The first list position with that hash for which matches(position) holds; -1 when none.
  template <class Matches>
  int32_t Find(uint32_t hash, Matches&& matches) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), hash,
                               [](const Entry& e, uint32_t h) { return e.hash < h; });
    for (; it != entries_.end() && it->hash == hash; ++it)
      if (matches(it->index)) return it->index;
    return -1;
  }

 private:
  struct Entry {
    uint32_t hash;
    int32_t index;
  };
  std::vector<Entry> entries_;
};

}  // namespace orl
