// Saving the settings of a handle.
#include "store/save_settings.h"

#include "store/settings_blob.h"

namespace orl {

void SaveSettings(TSettingsHandle& handle) {
  ++handle.FSettingsNo;
  // Without a tree there is nothing worth storing, and an empty blob must not replace
  // the stored copies.
  if (handle.FFileName.empty() || !handle.FSettings) return;
  Bytes blob = BuildSettingsBlob(handle);
  WriteStoredCopies(handle.FFileName, blob, &handle.FUnreadable);
}

}  // namespace orl
