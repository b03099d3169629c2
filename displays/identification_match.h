// The rule that decides whether an identification folder belongs to a monitor; monitor
// detection and render-target selection share it.
#pragma once

#include "displays/monitor_identity.h"
#include "settings/folder.h"

namespace orl {

// With a registry EDID: id type "edid", exactly two values, the first binary and
// beginning with the whole registry EDID (a stored full EDID thus matches the base
// block a driver keeps in the registry, and the full EDID itself). Without one: id type
// "id", exactly three values, the first two strings equal to the monitor name and the
// monitor device id. Texts and bytes are compared exactly.
bool IdentificationMatches(const IFolder* identification, const MonitorIdentity& monitor);

// The identification's own binary value "edid", or none.
IBinaryValue* OwnEdidValue(const IFolder* identification);

}  // namespace orl
