// The reset after a load: automatic selection back on and one active profile per
// group, with the lens memories that belong to the pages in effect.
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

void TIFolder::ResetProfiles() {
  // Only a page directly inside a device folder belongs to a display; the same id
  // also names folders elsewhere (appliance configuration, profile pages).
  if (ProfileLensMemoryEnabled() && GetID() == "screenConfig") RequestPageLensMemory(this);
  // Hold the children: the list is not changed here, but each stays valid while visited.
  const std::vector<Ref<IFolder>> children = FFolders;
  for (const Ref<IFolder>& child : children) child->ResetProfiles();
}

void TIProfileRoot::ResetProfiles() {
  ActivateAutoselect(true);
  if (FFolders.empty()) return;
  if (ProfileLensMemoryEnabled() && KeepsLensPosition(this)) {
    AnsiString last;
    Ref<IFolder> remembered = ReadLastLensMemoryProfile(&last) ? FindFolder(last, true) : nullptr;
    IProfile* profile = remembered && remembered->Type_() == kKindProfile ? As<IProfile>(remembered) : nullptr;
    if (!profile) profile = FirstProfile(this);
    if (profile) profile->Activate(false, false);
    return;
  }
  if (IProfile* first = FirstProfile(this)) first->Activate(false, true);
}

}  // namespace orl
