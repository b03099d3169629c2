// The display the host renders to, and what the monitor queries report about it.
//
// All of these run under the settings handle's lock on the calling thread.
#pragma once

#include "platform/env.h"
#include "settings/folder.h"

namespace orl {

// Marks the identification folders that match the monitor (same rule as monitor
// detection) as render target and clears the flag of every other one; the result is
// the identifier of the last match in tree order, or empty. Empty, with nothing
// changed, in appliance mode, for a null monitor, or when the monitor cannot be
// identified.
AnsiString SelectRenderTarget(IFolder* root, MonitorHandle monitor);

// The EDID the monitor queries answer from: for the current identification of a
// device that is not a receiver, that identification's own "edid" value; otherwise
// (receivers, identifications without one, no current identification) the binary
// value "edid" that the path lookup finds for the current display. Empty when none.
Bytes CurrentDisplayEdid(const AnsiString& currentId, IFolder* root);

// The identifier of the current display's device folder: the parent of the current
// identification, or for a receiver the text of that identification's own
// "outputDevice" value (the device behind it). Empty when there is none.
AnsiString CurrentDisplayDeviceId(const AnsiString& currentId, IFolder* root);

}  // namespace orl
