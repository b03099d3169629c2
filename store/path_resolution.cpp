// The one path resolver of the exports.
#include "store/path_resolution.h"

#include <string>
#include <vector>

#include "settings/appliance_mode.h"
#include "settings/name_match.h"

namespace orl {

namespace {

// The components of a path as the 8-bit keys the tree searches take.
std::vector<AnsiString> SplitPath(const WideString& path) {
  std::vector<AnsiString> parts;
  size_t start = 0;
  for (;;) {
    size_t sep = path.find(u'\\', start);
    parts.push_back(WideToAnsi(path.substr(start, sep == WideString::npos ? WideString::npos : sep - start)));
    if (sep == WideString::npos) break;
    start = sep + 1;
  }
  return parts;
}

bool HasKind(const Ref<IValue>& v, const char* kind) { return v && v->Type_() == kind; }

Ref<IValue> SearchValueIn(IFolder* x, const std::vector<AnsiString>& parts, const char* kind) {
  if (!x) return nullptr;
  Ref<IValue> v;
  if (parts.size() == 1) {
    v = x->FindValue(parts[0], true);
  } else {
    Ref<IFolder> f = x->FindFolder(parts[0], true);
    for (size_t i = 1; f && i + 1 < parts.size(); ++i) f = f->FindFolder(parts[i], false);
    if (f) v = f->FindValue(parts.back(), true);
  }
  return HasKind(v, kind) ? v : nullptr;
}

Ref<IFolder> SearchFolderIn(IFolder* x, const std::vector<AnsiString>& parts) {
  if (!x) return nullptr;
  Ref<IFolder> f = x->FindFolder(parts[0], true);
  for (size_t i = 1; f && i < parts.size(); ++i) f = f->FindFolder(parts[i], true);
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
  std::vector<AnsiString> parts = SplitPath(path);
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
  std::vector<AnsiString> parts = SplitPath(path);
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
