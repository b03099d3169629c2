// The process-wide appliance flag.
//
// The library runs in appliance mode when its host process is the appliance's
// renderer ("TarnRender.exe", compared without regard to case). The flag chooses the
// catalogue edition of the default tree, switches display detection off and the
// appliance resolution order on.
#pragma once

namespace orl {

// True in appliance mode. The first call asks the platform layer about the host
// executable (orl::HostIsAppliance) and keeps the answer for the life of the process,
// unless a test has set the flag before. Safe for concurrent use.
bool ApplianceMode();

// Replaces the flag for the rest of the process (or until the next call). Tests use it
// to build either edition from the same test program.
void SetApplianceModeForTesting(bool applianceMode);

}  // namespace orl
