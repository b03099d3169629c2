// Loading a new handle's tree from the stored copies.
#pragma once

#include "orlSettings.h"
#include "store/settings_handle.h"

namespace orl {

// The load sequence of orlSettings_Init: reads the file copy and the registry copy and
// keeps the usable one with the higher revision (the registry wins a tie), or else a
// fresh default tree; then selects the render target for monitor and resets the
// profile groups. Only the copy that wins is rebuilt: the headers decide which copy is
// tried first, and the other is rebuilt only when the first gives no tree. Copies that
// exist but give no tree are noted for keeping aside. Saves nothing. May throw on
// exhausted memory; the handle is then left as far as it was built.
void LoadSettings(TSettingsHandle& handle, orlMonitor monitor);

}  // namespace orl
