// The reset after a load: automatic selection back on and one active profile per
// group, with the lens memories that belong to the pages in effect.
#include "profiles/profile_operations.h"
#include "profiles/profile_side_effects.h"
#include "profiles/profile_tree.h"
#include "settings/folder.h"

namespace orl {

namespace {

// The lens memory of a display page that no group covers.
void RequestPageLensMemory(const IFolder* page) {
  IDevice* device = ActiveDeviceOf(page);
  if (!device) return;
  Ref<IBooleanValue> setLensMem = BooleanValue(page, "setLensMem", true);
  if (!setLensMem || !setLensMem->GetValue()) return;
  Ref<IIntegerValue> number = IntegerValue(page, "lensMemNum", true);
  Ref<IStringValue> type = StringValue(device, "ipControlType", true);
  Ref<IStringValue> address = StringValue(device, "ipControlAddr", true);
  if (number && type && address && type->GetValue() != u"na") {
    RequestProfileLensMemory(WideToAnsi(type->GetValue()), WideToAnsi(address->GetValue()), number->GetValue());
  }
}

// A projector group whose profiles move the lens to different memories: the lens is
// taken to still stand where the last such profile put it.
bool KeepsLensPosition(const TIProfileRoot* F) {
  IDevice* device = ActiveDeviceOf(F);
  if (!device || !IsProjectorType(device->GetDeviceType())) return false;
  if (!F->FindFolder("screenConfig", true) || !HasIpControl(device)) return false;
  Ref<IStringValue> rules = StringValue(F, "autoselectRules", false);
  if (!rules || rules->GetValue().empty()) return false;
  return LensMemoriesDiffer(F, true);
}

IProfile* FirstProfile(const IFolder* F) {
  Ref<IFolder> first = F->GetFolder(0);
  return first ? As<IProfile>(first) : nullptr;
}

}  // namespace

void ResetFolderProfiles(IFolder* folder) {
  // Only a page directly inside a device folder belongs to a display; the same id
  // also names folders elsewhere (appliance configuration, profile pages).
  if (ProfileLensMemoryEnabled() && folder->GetID() == "screenConfig") RequestPageLensMemory(folder);
  // Hold the children: the list is not changed here, but each stays valid while visited.
  std::vector<Ref<IFolder>> children;
  for (int32_t i = 0; i < folder->FolderCount(); ++i) children.push_back(folder->GetFolder(i));
  for (const Ref<IFolder>& child : children) child->ResetProfiles();
}

void ResetGroupProfiles(TIProfileRoot* group) {
  group->ActivateAutoselect(true);
  if (group->FolderCount() == 0) return;
  if (ProfileLensMemoryEnabled() && KeepsLensPosition(group)) {
    AnsiString last;
    Ref<IFolder> remembered = ReadLastLensMemoryProfile(&last) ? group->FindFolder(last, true) : nullptr;
    IProfile* profile = remembered && remembered->Type_() == kKindProfile ? As<IProfile>(remembered) : nullptr;
    if (!profile) profile = FirstProfile(group);
    if (profile) profile->Activate(false, false);
    return;
  }
  if (IProfile* first = FirstProfile(group)) first->Activate(false, true);
}

}  // namespace orl
