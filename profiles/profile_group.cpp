// Forming profile groups and adding profiles to them.
#include <string>
#include <vector>

#include "profiles/profile_numbers.h"
#include "profiles/profile_operations.h"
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

// The part of a group's id from its "{" on: the suffix of its profiles' ids.
AnsiString ProfileSuffixOf(const AnsiString& groupId) {
  const size_t brace = groupId.find('{');
  return brace == AnsiString::npos ? AnsiString() : groupId.substr(brace);
}

// Appends a new profile with default pages to group.
Ref<IProfile> AppendProfile(TIProfileRoot* group, const AnsiString& id, const WideString& name,
                            const std::vector<AnsiString>& pageIds) {
  // Holds the reference tree (when one was built for this call) until the end.
  const DefaultPageSet defaults = DefaultPages(pageIds);
  Ref<IProfile> profile = BuildProfileFolder(id, name);
  if (!profile) return nullptr;
  group->AddFolder(profile);
  for (const Ref<IFolder>& page : defaults.pages) {
    // The page leaves the reference tree for good, which is released at the end; a
    // copy has no parent to leave.
    RemoveChildFolder(page->Parent(), page.get());
    profile->AddFolder(page);
  }
  return profile;
}

}  // namespace

Ref<IProfileRoot> CreateProfileGroupIn(IFolder* folder, const std::vector<AnsiString>& ids,
                                       const WideString& groupName, const WideString& firstProfileName) {
  bool anyFound = false;
  for (const AnsiString& id : ids) {
    if (folder->FindFolder(id, false)) {
      anyFound = true;
      break;
    }
  }
  if (!anyFound) return nullptr;

  const AnsiString joined = JoinIds(ids);
  WideString name = groupName;
  for (int n = 1; name.empty(); ++n) {
    WideString candidate = u"Profile Group " + AnsiToWide(std::to_string(n));
    if (!HasChildNamed(folder, candidate)) name = candidate;
  }
  Ref<IProfileRoot> group = BuildProfileGroupFolder("ProfileRoot{" + joined + "}", name);
  if (!group) return nullptr;
  folder->AddFolder(group);

  Ref<IProfile> first;
  for (const AnsiString& id : ids) {
    Ref<IFolder> page = folder->FindFolder(id, false);
    // A key may name the group just appended (its display name); moving the group into
    // its own profile would make the tree a cycle.
    if (!page || page.get() == static_cast<IFolder*>(group.get())) continue;
    if (!first) {
      first = BuildProfileFolder("Profile1{" + joined + "}", firstProfileName);
      if (!first) break;
      group->AddFolder(first);
    }
    RemoveChildFolder(folder, page.get());
    first->AddFolder(page);
  }
  if (!first) {
    RemoveChildFolder(folder, group.get());
    return nullptr;
  }
  return group;
}

bool IsGroupAutoselectActive(const TIProfileRoot* group) {
  Ref<IBooleanValue> v = BooleanValue(group, "autoselectActive", false);
  return v && v->GetValue();
}

bool ActivateGroupAutoselect(TIProfileRoot* group, bool autoselect) {
  Ref<IBooleanValue> v = BooleanValue(group, "autoselectActive", false);
  if (!v) return false;
  v->SetValue_(autoselect);
  return true;
}

Ref<IProfile> AddGroupProfile(TIProfileRoot* group, const WideString& newName) {
  ProfileNumbers numbers(group, ProfileSuffixOf(group->GetID()));
  return AppendProfile(group, numbers.IdOf(numbers.SmallestFree()), newName, GroupPageIds(group->GetID()));
}

std::vector<Ref<IFolder>> AddStoredProfiles(TIProfileRoot* group, const std::vector<AnsiString>& storedIds,
                                            const std::vector<WideString>& names) {
  std::vector<Ref<IFolder>> result;
  if (storedIds.empty() || storedIds.size() != names.size() || group->FolderCount() == 0) return result;
  Ref<IFolder> first = group->GetFolder(0);
  ProfileNumbers numbers(group, ProfileSuffixOf(group->GetID()), first.get());
  // Stored ids first, in order, so that an entry without one cannot take the number
  // a later entry keeps.
  std::vector<int64_t> kept(storedIds.size(), 0);
  for (size_t j = 0; j < storedIds.size(); ++j) {
    const int64_t n = numbers.NumberOf(storedIds[j]);
    if (numbers.IsFree(n)) {
      numbers.Take(n);
      kept[j] = n;
    }
  }
  auto idFor = [&](size_t j) {
    if (kept[j]) return storedIds[j];
    const int64_t n = numbers.SmallestFree();
    numbers.Take(n);
    return numbers.IdOf(n);
  };
  first->SetID(idFor(0));
  result.push_back(first);
  const std::vector<AnsiString> pageIds = GroupPageIds(group->GetID());
  for (size_t j = 1; j < storedIds.size(); ++j) result.push_back(AppendProfile(group, idFor(j), names[j], pageIds));
  return result;
}

}  // namespace orl
