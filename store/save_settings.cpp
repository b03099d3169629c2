// Saving the settings of a handle.
#include "store/save_settings.h"

#include "store/settings_blob.h"

namespace orl {

void SaveSettings(TSettingsHandle& handle) {
  if (handle.FUpdateDepth > 0) {
    handle.FSaveDue = true;
    return;
  }
  RaiseRevision(handle);
  // Without a tree there is nothing worth storing, and an empty blob must not replace
  // the stored copies.
  if (handle.FFileName.empty() || !handle.FSettings) return;
  if (!handle.FHistoryBounds) handle.FHistoryBounds = ReadHistoryBounds();
  WriteOutcome out =
      WriteStoredCopies(handle.FFileName, CurrentSettingsBlob(handle), &handle.FUnreadable, &*handle.FHistoryBounds);
  if (out.historyRefused && !handle.FHistoryRefusalNoted) {
    handle.FHistoryRefusalNoted = true;
    Env::Current()->DebugOutput("orlSettings: the settings file's earlier revisions cannot be kept beside it (no link "
                                "can be made there); saving goes on without history");
  }
  int32_t state = handle.FStoreState & ~(kStoreFileWritten | kStoreRegistryWritten);
  state |= kStoreSaved;
  if (out.file) state |= kStoreFileWritten;
  if (out.registry) state |= kStoreRegistryWritten;
  if (out.fileKeptAside) state |= kStoreFileKeptAside;
  handle.FStoreState = state;
}

}  // namespace orl
