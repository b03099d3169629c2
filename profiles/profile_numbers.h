// The numbers of a profile group's profiles: ids "Profile" + N + the group's suffix
// (the part of the group's id from its "{" on), compared without regard to case as
// every id search does.
//
// One pass over the group's children marks the numbers in use; the smallest free
// number then costs amortised constant time, so numbering n profiles is linear.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "platform/text_types.h"
#include "settings/folder.h"

namespace orl {

class ProfileNumbers {
 public:
  // Marks the numbers of group's children, except that of `except` (a child whose id
  // is about to be given again), which may be null.
  ProfileNumbers(const IFolder* group, const AnsiString& suffix, const IFolder* except = nullptr);

  // N when id is "Profile" + N + suffix (without regard to case) with N from 1 to
  // INT32_MAX written without leading zeros; 0 for any other id.
  int64_t NumberOf(const AnsiString& id) const;
  bool IsFree(int64_t n) const { return n > 0 && taken_.count(n) == 0; }
  void Take(int64_t n) { taken_.insert(n); }
  // The smallest number from 1 upwards that is not taken (not taken by this call).
  int64_t SmallestFree();
  // "Profile" + n + suffix.
  AnsiString IdOf(int64_t n) const;

 private:
  AnsiString suffix_;
  WideString foldedSuffix_;
  std::unordered_set<int64_t> taken_;
  int64_t cursor_ = 1;
};

}  // namespace orl
