// Saving: a new revision and the blob written to both stored copies.
#pragma once

#include "store/settings_handle.h"

namespace orl {

// Raises the handle's revision by one, then, unless the settings file name is empty or
// the handle holds no tree, writes the blob with the new revision to the settings file
// (replaced atomically; deleted instead when its folder is not writable) and to the
// registry. The file being replaced is kept in its history first (see
// revision_history.h; a refused link is said once per handle on the debug channel).
// Copies found unreadable at load are kept aside first. Write failures do not stop the
// save; which places it reached is noted in FStoreState (StoreState). The caller holds
// the handle's lock. Inside an update (FUpdateDepth > 0) it only sets FSaveDue;
// EndUpdate saves.
void SaveSettings(TSettingsHandle& handle);

}  // namespace orl
