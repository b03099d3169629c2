// Forming profile groups and adding profiles to them.
#include <string>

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

bool HasChildWithId(const IFolder* f, const AnsiString& id) {
  for (int32_t i = 0; i < f->FolderCount(); ++i) {
    if (SameName(f->GetFolder(i)->GetID(), id)) return true;
  }
  return false;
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
  Ref<IFolder> reference = BuildReferenceTree();
  std::vector<Ref<IFolder>> pages;
  for (const AnsiString& pageId : GroupPageIds(FID)) {
    if (Ref<IFolder> page = reference ? reference->FindFolder(pageId, true) : nullptr) pages.push_back(page);
  }

  const size_t brace = FID.find('{');
  const AnsiString suffix = brace == AnsiString::npos ? AnsiString() : FID.substr(brace);
  AnsiString id;
  for (int n = 1; id.empty(); ++n) {
    AnsiString candidate = "Profile" + std::to_string(n) + suffix;
    if (!HasChildWithId(this, candidate)) id = candidate;
  }
  Ref<IProfile> profile = BuildProfileFolder(id, newName);
  if (!profile) return nullptr;
  AddFolder(profile);
  for (const Ref<IFolder>& page : pages) {
    // The page leaves the reference tree for good, which is released at the end.
    RemoveChildFolder(page->Parent(), page.get());
    profile->AddFolder(page);
  }
  return profile;
}

}  // namespace orl
