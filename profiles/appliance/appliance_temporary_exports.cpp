// Exports: the appliance's temporary profile.
#include "profiles/appliance/appliance_export_support.h"
#include "profiles/appliance/appliance_temporary.h"

using namespace orl;

extern "C" {

// The result tells whether a value was removed, so clearing a temporary profile that is already
// empty causes no save.
ORL_API orlBool ORL_CALL orlSettings_ClearTemporaryProfiles(orlHandle handle) {
  return GuardedExport("orlSettings_ClearTemporaryProfiles", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    return SavedIf(h, ClearTemporaryProfile(h.FSettings.get()));
  });
}

// With page "color" and target "profiles\a\b" the values go to "profiles\a\b\color"; with an empty
// target they go to "color", looked up from the root.
ORL_API orlBool ORL_CALL orlSettings_StoreTemporaryValues(orlHandle handle, const char* page, const orlChar* target) {
  return GuardedExport("orlSettings_StoreTemporaryValues", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    return SavedIf(h, StoreTemporaryValues(h.FSettings.get(), HostId(page), HostText(target)));
  });
}

// Only reads the tree, so there is nothing to hand to SavedIf.
ORL_API orlBool ORL_CALL orlSettings_IsTarnValueProfiled(orlHandle handle, const char* valueId) {
  return GuardedExport("orlSettings_IsTarnValueProfiled", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    return ToOrlBool(IsTarnValueProfiled(h.FSettings.get(), HostId(valueId)));
  });
}

}  // extern "C"
