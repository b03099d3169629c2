// Monitor detection: the device folder of every connected monitor, found or created.
//
// Runs on the thread that loads, imports or rebuilds a tree, which nobody else touches
// meanwhile; waits for the full-EDID worker of FetchFullEdid where one is needed. Does
// nothing in appliance mode.
#pragma once

#include "displays/monitor_identity.h"
#include "settings/folder.h"

namespace orl {

// Clears the active flag of every identification below the top-level "devices"
// folders, then marks each connected monitor's identification active: the one that
// matches it exactly (a stored base block then gains the full EDID when the monitor
// announces extension blocks), else one whose EDID names the same monitor (a changed
// EDID becomes a further identification that keeps the old one's output device), else
// a new device folder named after the EDID, the monitor or "Unnamed".
void EnumerateMonitors(IFolder* root);

// The same for one monitor whose identity is known: what EnumerateMonitors does for
// each monitor after identifying it.
void DetectMonitor(IFolder* root, MonitorHandle monitor, const MonitorIdentity& identity);

}  // namespace orl
