// Forming profile groups and adding profiles to them.
#include <string>
#include <vector>

#include "profiles/profile_templates.h"
#include "profiles/profile_tree.h"
#include "settings/folder.h"
#include "settings/name_match.h"

namespace orl {

namespace {

AnsiString JoinIds(const std::vector<AnsiString>& ids) {
  AnsiString joined;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i) joined += '+';
    joined += ids[i];
  }
  return joined;
}

bool HasChildNamed(const IFolder* f, const WideString& name) {
  for (int32_t i = 0; i < f->FolderCount(); ++i) {
    if (SameName(f->GetFolder(i)->GetName(), name)) return true;
  }
  return false;
}

bool IsAscii(const AnsiString& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The smallest N from 1 upwards such that no child of group has the id "Profile" + N +
// suffix (compared without regard to case), in one pass over the children: ASCII ids
// of that form give their number straight away; any other id (bytes above 0x7F, whose
// conversion depends on the code page) is compared with the candidate as a whole.
AnsiString FreeProfileId(const IFolder* group, const AnsiString& suffix) {
  static const AnsiString kPrefix = "Profile";
  const bool asciiSuffix = IsAscii(suffix);
  const int32_t count = group->FolderCount();
  // A number above count + 1 is never needed: count children block at most count numbers.
  std::vector<bool> used(static_cast<size_t>(count) + 2, false);
  std::vector<AnsiString> others;
  for (int32_t i = 0; i < count; ++i) {
    const AnsiString& id = group->GetFolder(i)->GetID();
    if (!asciiSuffix || !IsAscii(id)) {
      others.push_back(id);
      continue;
    }
    if (id.size() <= kPrefix.size() || !SameName(id.substr(0, kPrefix.size()), kPrefix)) continue;
    // The suffix is empty or starts with "{", so the digits end where it begins.
    size_t end = kPrefix.size();
    while (end < id.size() && id[end] >= '0' && id[end] <= '9') ++end;
    const size_t digits = end - kPrefix.size();
    // No leading zero and at most 9 digits: the decimal form of a number that fits.
    if (digits == 0 || digits > 9 || id[kPrefix.size()] == '0') continue;
    if (!SameName(id.substr(end), suffix)) continue;
    const long n = std::stol(id.substr(kPrefix.size(), digits));
    if (n < static_cast<long>(used.size())) used[static_cast<size_t>(n)] = true;
  }
  for (size_t n = 1;; ++n) {
    if (n < used.size() && used[n]) continue;
    AnsiString candidate = kPrefix + std::to_string(n) + suffix;
    bool taken = false;
    for (const AnsiString& other : others) {
      if (SameName(other, candidate)) {
        taken = true;
        break;
      }
    }
    if (!taken) return candidate;
  }
}

}  // namespace

Ref<IProfileRoot> TIFolder::CreateProfileGroup(const std::vector<AnsiString>& ids, const WideString& groupName,
                                               const WideString& firstProfileName) {
  bool anyFound = false;
  for (const AnsiString& id : ids) {
    if (FindFolder(id, false)) {
      anyFound = true;
      break;
    }
  }
  if (!anyFound) return nullptr;

  const AnsiString joined = JoinIds(ids);
  WideString name = groupName;
  for (int n = 1; name.empty(); ++n) {
    WideString candidate = u"Profile Group " + AnsiToWide(std::to_string(n));
    if (!HasChildNamed(this, candidate)) name = candidate;
  }
  Ref<IProfileRoot> group = BuildProfileGroupFolder("ProfileRoot{" + joined + "}", name);
  if (!group) return nullptr;
  AddFolder(group);

  Ref<IProfile> first;
  for (const AnsiString& id : ids) {
    Ref<IFolder> page = FindFolder(id, false);
    // A key may name the group just appended (its display name); moving the group into
    // its own profile would make the tree a cycle.
    if (!page || page.get() == static_cast<IFolder*>(group.get())) continue;
    if (!first) {
      first = BuildProfileFolder("Profile1{" + joined + "}", firstProfileName);
      if (!first) break;
      group->AddFolder(first);
    }
    RemoveChildFolder(this, page.get());
    first->AddFolder(page);
  }
  if (!first) {
    RemoveChildFolder(this, group.get());
    return nullptr;
  }
  return group;
}

bool TIProfileRoot::IsAutoselectActive() const {
  Ref<IBooleanValue> v = BooleanValue(this, "autoselectActive", false);
  return v && v->GetValue();
}

bool TIProfileRoot::ActivateAutoselect(bool autoselect) {
  Ref<IBooleanValue> v = BooleanValue(this, "autoselectActive", false);
  if (!v) return false;
  v->SetValue_(autoselect);
  return true;
}

Ref<IProfile> TIProfileRoot::AddProfile(const WideString& newName) {
  // Holds the reference tree (when one was built for this call) until the end.
  const DefaultPageSet defaults = DefaultPages(GroupPageIds(FID));

  const size_t brace = FID.find('{');
  const AnsiString suffix = brace == AnsiString::npos ? AnsiString() : FID.substr(brace);
  Ref<IProfile> profile = BuildProfileFolder(FreeProfileId(this, suffix), newName);
  if (!profile) return nullptr;
  AddFolder(profile);
  for (const Ref<IFolder>& page : defaults.pages) {
    // The page leaves the reference tree for good, which is released at the end; a
    // copy has no parent to leave.
    RemoveChildFolder(page->Parent(), page.get());
    profile->AddFolder(page);
  }
  return profile;
}

}  // namespace orl
