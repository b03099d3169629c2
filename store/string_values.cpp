// Deleting and renaming text values across the tree.
#include "store/string_values.h"

#include <functional>
#include <vector>

#include "settings/name_match.h"
#include "store/path_resolution.h"

namespace orl {

namespace {

bool TextMatches(const WideString& value, const WideString& text, bool exact) {
  return exact ? value == text : SameName(value, text);
}

// Calls visit(folder, matches) for every folder, children first, with the folder's own
// string values that match, taken before any of them is changed.
void VisitMatches(IFolder* folder, const WideString& text, bool exact,
                  const std::function<void(IFolder*, std::vector<Ref<IValue>>&)>& visit, bool* matched) {
  for (int32_t i = 0; i < folder->FolderCount(); ++i) {
    Ref<IFolder> child = folder->GetFolder(i);
    // Recursing before this folder's own values are read gives the children-first order. All
    // levels share one matched flag, which is only ever set, so a hit anywhere in the tree
    // survives.
    VisitMatches(child.get(), text, exact, visit, matched);
  }
  // Matches are gathered before visit runs because deleting a value changes the folder's list, and
  // an index loop over it could then skip entries. The Refs keep hold of the values meanwhile.
  std::vector<Ref<IValue>> matches;
  for (int32_t i = 0; i < folder->ValueCount(); ++i) {
    Ref<IValue> v = folder->GetValue(i);
    if (v->Type_() != kKindString) continue;
    if (IStringValue* s = As<IStringValue>(v); s && TextMatches(s->GetValue(), text, exact)) matches.push_back(v);
  }
  if (matches.empty()) return;
  *matched = true;
  visit(folder, matches);
}

}  // namespace

bool DeleteStringValues(IFolder* root, const WideString& text, bool exact) {
  if (!root) return false;
  bool matched = false;
  VisitMatches(
      root, text, exact,
      [](IFolder* folder, std::vector<Ref<IValue>>& matches) {
        const bool inProfiles = StartsWithFolded(folder->GetPath(), "root\\profiles");
        for (Ref<IValue>& v : matches) {
          if (inProfiles) {
            v->Delete();
          } else {
            // The cast needs no check: VisitMatches collects only values for which it succeeded.
            As<IStringValue>(v)->SetValue_(WideString());
          }
        }
      },
      &matched);
  return matched;
}

// Each value is compared once, before its folder's changes, so a newText that itself matches
// oldText is not renamed again. The result reports matches, so it is true even when a range
// refused the new text.
bool RenameStringValues(IFolder* root, const WideString& oldText, const WideString& newText, bool exact) {
  if (!root) return false;
  bool matched = false;
  VisitMatches(
      root, oldText, exact,
      [&newText](IFolder*, std::vector<Ref<IValue>>& matches) {
        for (Ref<IValue>& v : matches) As<IStringValue>(v)->SetValue_(newText);
      },
      &matched);
  return matched;
}

}  // namespace orl
