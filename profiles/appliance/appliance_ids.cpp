// Category and profile ids, profile numbers and the numbering of new folders.
#include "profiles/appliance/appliance_ids.h"

#include <set>

#include "settings/number_text.h"
#include "store/path_resolution.h"

namespace orl {

AnsiString TarnCategoryOf(const AnsiString& id) { return id.substr(0, id.find('_')); }

int32_t TarnProfileNumber(const AnsiString& id) {
  const size_t first = id.find('_');
  if (first == AnsiString::npos) return -1;
  const size_t second = id.find('_', first + 1);
  const AnsiString part =
      id.substr(first + 1, second == AnsiString::npos ? AnsiString::npos : second - first - 1);
  // The seven characters of "profile" come first; they are skipped, not checked.
  constexpr size_t kSkipped = 7;
  if (part.size() <= kSkipped) return -1;
  return ParseInt32(part.substr(kSkipped)).value_or(-1);
}

int32_t NextTarnNumber(const IFolder* parent, const AnsiString& prefix) {
  std::set<int32_t> used;
  int32_t siblings = 0;
  for (int32_t i = 0; i < parent->FolderCount(); ++i) {
    const AnsiString& id = parent->GetFolder(i)->GetID();
    if (!StartsWithFolded(id, prefix.c_str())) continue;
    ++siblings;
    if (auto n = ParseInt32(id.substr(prefix.size()))) used.insert(*n);
  }
  for (int32_t n = 1; n <= siblings; ++n)
    if (!used.count(n)) return n;
  return siblings + 1;
}

WideString TarnCategoryPath(const AnsiString& id) { return u"profiles\\" + AnsiToWide(TarnCategoryOf(id)); }

WideString TarnProfilePath(const AnsiString& id) { return TarnCategoryPath(id) + u"\\" + AnsiToWide(id); }

WideString TarnPagePath(const AnsiString& id, const AnsiString& page) {
  const WideString folder = id.find('_') == AnsiString::npos ? u"profiles\\" + AnsiToWide(id) : TarnProfilePath(id);
  return folder + u"\\" + AnsiToWide(page);
}

}  // namespace orl
