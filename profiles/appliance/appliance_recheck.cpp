// The appliance's re-check: classify the signal and mark the signal profiles.
#include "profiles/appliance/appliance_recheck.h"

#include "profiles/appliance/appliance_classification.h"
#include "store/geometry_cache.h"
#include "store/path_resolution.h"

namespace orl {

bool RecheckApplianceProfiles(TSettingsHandle& handle) {
  IFolder* root = handle.FSettings.get();
  if (!root) return false;
  // The geometry cache's housekeeping waits for the first re-check: by then the
  // renderer has settled on the files it needs. Once per process.
  CleanGeometryCache(root);
  Ref<IFolder> profiles = FindDeviceFolder(AnsiString(), root, u"profiles");
  if (!profiles) return false;
  const SignalProperties signal =
      ReadSignalProperties(handle.FNumberNames, handle.FNumberValues, handle.FBoolNames, handle.FBoolValues);
  bool changed = false;
  for (const AnsiString& id : SignalCategories()) {
    Ref<IFolder> category = profiles->FindFolder(id, false);
    if (!category) continue;
    for (int32_t i = 0; i < category->FolderCount(); ++i) {
      Ref<IFolder> profile = category->GetFolder(i);
      // Folders the table does not know keep their flag.
      if (std::optional<bool> applies = SignalProfileApplies(id, profile->GetID(), signal))
        if (profile->SetTarnProfileActive(*applies)) changed = true;
    }
  }
  return changed;
}

}  // namespace orl
