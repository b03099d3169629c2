// Profile numbers of a group.
#include "profiles/profile_numbers.h"

#include <string>

#include "settings/name_match.h"

namespace orl {

namespace {
constexpr char16_t kFoldedPrefix[] = u"profile";
constexpr size_t kPrefixLength = 7;
}  // namespace

ProfileNumbers::ProfileNumbers(const IFolder* group, const AnsiString& suffix, const IFolder* except)
    : suffix_(suffix), foldedSuffix_(FoldName(AnsiToWide(suffix))) {
  const int32_t count = group ? group->FolderCount() : 0;
  for (int32_t i = 0; i < count; ++i) {
    Ref<IFolder> child = group->GetFolder(i);
    if (child.get() == except) continue;
    if (int64_t n = NumberOf(child->GetID())) taken_.insert(n);
  }
}

// Compared as the candidate "Profile" + N + suffix would be: both texts as the
// characters of the 8-bit code page, folded. The candidate's ASCII part converts on
// its own, so its folded form is "profile", the digits, and the folded suffix.
int64_t ProfileNumbers::NumberOf(const AnsiString& id) const {
  const WideString w = FoldName(AnsiToWide(id));
  if (w.size() <= kPrefixLength + foldedSuffix_.size()) return 0;
  if (w.compare(0, kPrefixLength, kFoldedPrefix) != 0) return 0;
  if (w.compare(w.size() - foldedSuffix_.size(), foldedSuffix_.size(), foldedSuffix_) != 0) return 0;
  const size_t digits = w.size() - kPrefixLength - foldedSuffix_.size();
  if (digits > 10 || w[kPrefixLength] == u'0') return 0;
  int64_t n = 0;
  for (size_t i = kPrefixLength; i < kPrefixLength + digits; ++i) {
    if (w[i] < u'0' || w[i] > u'9') return 0;
    n = n * 10 + (w[i] - u'0');
  }
  return n <= INT32_MAX ? n : 0;
}

int64_t ProfileNumbers::SmallestFree() {
  // Numbers are only ever taken, so every number below the cursor stays taken.
  while (taken_.count(cursor_)) ++cursor_;
  return cursor_;
}

AnsiString ProfileNumbers::IdOf(int64_t n) const { return "Profile" + std::to_string(n) + suffix_; }

}  // namespace orl
