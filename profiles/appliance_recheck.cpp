// Placeholder until the appliance classification lands: it changes no flag.
#include "profiles/appliance_recheck.h"

namespace orl {

bool RecheckApplianceProfiles(TSettingsHandle& handle) {
  (void)handle;
  return false;
}

}  // namespace orl
