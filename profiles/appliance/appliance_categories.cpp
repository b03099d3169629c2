// Creating, renaming, deleting and activating appliance categories and profiles.
#include "profiles/appliance/appliance_categories.h"

#include <string>

#include "profiles/appliance/appliance_ids.h"
#include "store/path_resolution.h"

namespace orl {

namespace {

constexpr char kNoneTab[] = "NoneTab";
constexpr char kProfileTab[] = "ProfileTab";
constexpr char kActiveProfileIdRange[] = "0..1000000";

Ref<IFolder> Folder(IFolder* root, const WideString& path) { return FindDeviceFolder(AnsiString(), root, path); }

Ref<IIntegerValue> ActiveProfileIdOf(IFolder* root, const AnsiString& id) {
  Ref<IValue> v = FindDeviceValue(AnsiString(), root, TarnCategoryPath(id) + u"\\" + AnsiToWide(kActiveProfileId),
                                  kKindInteger);
  return QueryInterface<IIntegerValue>(v);
}

}  // namespace

int32_t AddTarnProfile(IFolder* category, const WideString& name) {
  // The category's own id, not the host's spelling of it: the lookups of the active
  // profile build "<category id>_profile<n>" from it.
  const AnsiString prefix = category->GetID() + "_profile";
  const int32_t n = NextTarnNumber(category, prefix);
  category->AddFolder(MakeRef<TIProfile>(prefix + std::to_string(n), name, kProfileTab, 1, 1, WideString(),
                                         AnsiString(), category));
  return n;
}

int32_t CreateTarnCategory(IFolder* root, const WideString& name) {
  Ref<IFolder> profiles = Folder(root, u"profiles");
  if (!profiles) return 0;
  const int32_t n = NextTarnNumber(profiles.get(), kCustomCategoryPrefix);
  Ref<IFolder> category = MakeRef<TISimpleFolder>(kCustomCategoryPrefix + std::to_string(n), name, kNoneTab, 1, 1,
                                                  WideString(), AnsiString(), profiles.get());
  category->AddValue(MakeRef<TIIntegerValue>(kActiveProfileId, "active profile id", WideString(), AnsiString(), 0,
                                             kActiveProfileIdRange, 0, 0));
  profiles->AddFolder(category);
  // Straight into the new folder: a path lookup could meet an older folder that
  // happens to carry the new id as its display name.
  AddTarnProfile(category.get(), u"Profile 1");
  return n;
}

int32_t CreateTarnProfile(IFolder* root, const AnsiString& id, const WideString& name) {
  Ref<IFolder> category = Folder(root, TarnCategoryPath(id));
  return category ? AddTarnProfile(category.get(), name) : 0;
}

bool RenameTarnCategory(IFolder* root, const AnsiString& id, const WideString& name) {
  Ref<IFolder> category = Folder(root, TarnCategoryPath(id));
  if (!category) return false;
  category->SetName(name);
  return true;
}

bool RenameTarnProfile(IFolder* root, const AnsiString& id, const WideString& name) {
  Ref<IFolder> profile = Folder(root, TarnProfilePath(id));
  if (!profile) return false;
  profile->SetName(name);
  return true;
}

bool DeleteTarnCategory(IFolder* root, const AnsiString& id) {
  Ref<IFolder> profiles = Folder(root, u"profiles");
  return profiles && profiles->DeleteFolder(TarnCategoryOf(id));
}

bool DeleteTarnProfile(IFolder* root, const AnsiString& id) {
  Ref<IFolder> category = Folder(root, TarnCategoryPath(id));
  return category && category->DeleteFolder(id);
}

bool ActivateTarnProfile(IFolder* root, const AnsiString& id) {
  Ref<IIntegerValue> active = ActiveProfileIdOf(root, id);
  if (!active) return false;
  const int32_t n = TarnProfileNumber(id);
  if (n < 0) return false;
  return active->SetValue(n, kReportNone);
}

bool IsActiveTarnProfile(IFolder* root, const AnsiString& id) {
  Ref<IIntegerValue> active = ActiveProfileIdOf(root, id);
  return active && active->GetValue() == TarnProfileNumber(id);
}

}  // namespace orl
