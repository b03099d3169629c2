// The appliance's re-check: the fixed classification of the incoming signal that marks
// the signal profiles below "profiles" active or inactive.
#pragma once

#include "store/settings_handle.h"

namespace orl {

// Classifies the handle's video properties and sets the run-time flags of the signal
// profiles; true when at least one flag changed. Called by orlSettings_RecheckProfiles
// in appliance mode, with the handle's lock held.
bool RecheckApplianceProfiles(TSettingsHandle& handle);

}  // namespace orl
