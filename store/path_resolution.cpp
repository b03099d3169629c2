// The one path resolver of the exports.
#include "store/path_resolution.h"

#include <string>
#include <vector>

#include "settings/appliance_mode.h"
#include "settings/name_match.h"

namespace orl {

namespace {

// One component of a path. Ids and value names are 8-bit texts, so a component is
// matched in its 8-bit form, with the folding of every search; only a component that
// has no exact 8-bit form (a folder display name such as "Кино" outside the code page)
// is matched in UTF-16, where 8-bit texts cannot match it and display names can.
struct PathKey {
  AnsiString ansi;
  WideString wide;  // set only when ansi lost characters
};

std::vector<PathKey> SplitPath(const WideString& path) {
  std::vector<PathKey> parts;
  size_t start = 0;
  for (;;) {
    size_t sep = path.find(u'\\', start);
    WideString part = path.substr(start, sep == WideString::npos ? WideString::npos : sep - start);
    PathKey key{WideToAnsi(part), WideString()};
    if (AnsiToWide(key.ansi) != part) key.wide = std::move(part);
    parts.push_back(std::move(key));
    if (sep == WideString::npos) break;
    start = sep + 1;
  }
  return parts;
}

Ref<IFolder> FindFolderBy(IFolder* f, const PathKey& key, bool recursive) {
  return key.wide.empty() ? f->FindFolder(key.ansi, recursive) : FindFolderMatching(*f, NameKey(key.wide), recursive);
}
Ref<IValue> FindValueBy(IFolder* f, const PathKey& key, bool recursive) {
  return key.wide.empty() ? f->FindValue(key.ansi, recursive) : FindValueMatching(*f, NameKey(key.wide), recursive);
}

bool HasKind(const Ref<IValue>& v, const char* kind) { return v && v->Type_() == kind; }

Ref<IValue> SearchValueIn(IFolder* x, const std::vector<PathKey>& parts, const char* kind) {
  if (!x) return nullptr;
  Ref<IValue> v;
  if (parts.size() == 1) {
    v = FindValueBy(x, parts[0], true);
  } else {
    Ref<IFolder> f = FindFolderBy(x, parts[0], true);
    for (size_t i = 1; f && i + 1 < parts.size(); ++i) f = FindFolderBy(f.get(), parts[i], false);
    if (f) v = FindValueBy(f.get(), parts.back(), true);
  }
  return HasKind(v, kind) ? v : nullptr;
}

Ref<IFolder> SearchFolderIn(IFolder* x, const std::vector<PathKey>& parts) {
  if (!x) return nullptr;
  Ref<IFolder> f = FindFolderBy(x, parts[0], true);
  for (size_t i = 1; f && i < parts.size(); ++i) f = FindFolderBy(f.get(), parts[i], true);
  return f;
}

// For a receiver's identification: the folder of the device it outputs to (the text of
// its first own value "outputDevice"), or none.
Ref<IFolder> OutputDeviceFolder(IFolder* root, IFolder* identification) {
  for (int32_t i = 0; i < identification->ValueCount(); ++i) {
    Ref<IValue> v = identification->GetValue(i);
    if (v->ID() != "outputDevice") continue;
    IStringValue* s = As<IStringValue>(v);
    return s ? root->FindFolder(WideToAnsi(s->GetValue()), true) : nullptr;
  }
  return nullptr;
}

bool IsReceiver(IFolder* f) {
  IDevice* d = f ? As<IDevice>(f) : nullptr;
  return d && f->Type_() == kKindDevice && d->GetDeviceType() == "receiver";
}

// The active-profile folder of a selectable group, "<group id>_profile<n>", or none.
Ref<IFolder> ActiveNumberedProfile(IFolder* group) {
  Ref<IValue> idValue = group->FindValue("activeProfileId", false);
  IIntegerValue* n = As<IIntegerValue>(idValue);
  if (!n || n->GetValue() <= 0) return nullptr;
  return group->FindFolder(group->GetID() + "_profile" + std::to_string(n->GetValue()), false);
}

// Steps 2 to 5 of the appliance read resolution. A hit is a value of `kind`, or any
// value when kind is null; *profileId receives the id of the profile it was found in.
Ref<IValue> FindInActiveProfiles(IFolder* root, const AnsiString& id, const char* kind, AnsiString* profileId) {
  Ref<IFolder> profiles = FindDeviceFolder(AnsiString(), root, u"profiles");
  if (!profiles) return nullptr;
  auto hit = [&](IFolder* profile) -> Ref<IValue> {
    Ref<IValue> v = profile->FindValue(id, true);
    if (!v || (kind && v->Type_() != kind)) return nullptr;
    if (profileId) *profileId = profile->GetID();
    return v;
  };
  const int32_t groups = profiles->FolderCount();
  for (bool custom : {true, false}) {
    for (int32_t g = 0; g < groups; ++g) {
      Ref<IFolder> group = profiles->GetFolder(g);
      if (StartsWithFolded(group->GetID(), "customProfileGroup") != custom) continue;
      Ref<IFolder> active = ActiveNumberedProfile(group.get());
      if (!active) continue;
      if (Ref<IValue> v = hit(active.get())) return v;
    }
  }
  AnsiString page = root->FindValueParentPageId(id);
  if (page.empty()) return nullptr;
  for (int32_t g = 0; g < groups; ++g) {
    Ref<IFolder> group = profiles->GetFolder(g);
    if (group->FindValue("activeProfileId", false)) continue;
    const bool tryAll = group->GetID() == "flagProfiles";
    for (int32_t p = 0; p < group->FolderCount(); ++p) {
      Ref<IFolder> profile = group->GetFolder(p);
      if (!profile->IsTarnProfileActive() || !profile->FindFolder(page, false)) continue;
      if (Ref<IValue> v = hit(profile.get())) return v;
      if (!tryAll) break;
    }
  }
  return nullptr;
}

}  // namespace

bool StartsWithFolded(const AnsiString& text, const char* prefix) {
  AnsiString p(prefix);
  return text.size() >= p.size() && SameName(text.substr(0, p.size()), p);
}

bool HasBasePrefix(const WideString& path) {
  return path.size() >= 5 && SameName(path.substr(0, 5), WideString(u"base\\"));
}

Ref<IValue> FindDeviceValue(const AnsiString& currentId, IFolder* root, const WideString& path, const char* kind) {
  if (!root) return nullptr;
  std::vector<PathKey> parts = SplitPath(path);
  if (!currentId.empty()) {
    if (Ref<IFolder> ident = root->FindFolder(currentId, true)) {
      IFolder* device = ident->Parent();
      Ref<IValue> v;
      if (IsReceiver(device)) v = SearchValueIn(OutputDeviceFolder(root, ident.get()).get(), parts, kind);
      if (!v) v = SearchValueIn(device, parts, kind);
      if (v) return v;
    }
  }
  return SearchValueIn(root, parts, kind);
}

Ref<IFolder> FindDeviceFolder(const AnsiString& currentId, IFolder* root, const WideString& path) {
  if (!root) return nullptr;
  std::vector<PathKey> parts = SplitPath(path);
  if (!currentId.empty()) {
    if (Ref<IFolder> ident = root->FindFolder(currentId, true)) {
      IFolder* device = ident->Parent();
      Ref<IFolder> f = IsReceiver(device) ? SearchFolderIn(OutputDeviceFolder(root, ident.get()).get(), parts)
                                          : SearchFolderIn(device, parts);
      if (f) return f;
    }
  }
  return SearchFolderIn(root, parts);
}

Ref<IValue> FindTarnValue(IFolder* root, const AnsiString& id, const char* kind) {
  if (!root) return nullptr;
  if (Ref<IFolder> temporary = FindDeviceFolder(AnsiString(), root, u"profiles\\xtraProfiles\\temporary")) {
    Ref<IValue> v = temporary->FindValue(id, true);
    if (HasKind(v, kind)) return v;
  }
  if (Ref<IValue> v = FindInActiveProfiles(root, id, kind, nullptr)) return v;
  return FindDeviceValue(AnsiString(), root, AnsiToWide(id), kind);
}

AnsiString FindSupplyingProfile(IFolder* root, const AnsiString& id) {
  AnsiString profile;
  if (root && FindInActiveProfiles(root, id, nullptr, &profile)) return profile;
  return AnsiString();
}

void ClearTemporaryOverride(IFolder* root, IValue* v) {
  if (!ApplianceMode() || !root || !v) return;
  IFolder* page = v->GetParent();
  if (!page || !page->Parent()) return;
  if (StartsWithFolded(v->GetPath(), "root\\profiles") && FindSupplyingProfile(root, v->ID()) != page->Parent()->GetID())
    return;
  WideString path = u"profiles\\xtraProfiles\\temporary\\" + AnsiToWide(page->GetID()) + u"\\" + AnsiToWide(v->ID());
  if (Ref<IValue> temporary = FindDeviceValue(AnsiString(), root, path, v->Type_().c_str())) temporary->Delete();
}

}  // namespace orl
