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
  int32_t state = handle.FStoreState & ~(ORL_STORE_FILE_WRITTEN | ORL_STORE_REGISTRY_WRITTEN);
  state |= ORL_STORE_SAVED;
  if (out.file) state |= ORL_STORE_FILE_WRITTEN;
  if (out.registry) state |= ORL_STORE_REGISTRY_WRITTEN;
  if (out.fileKeptAside) state |= ORL_STORE_FILE_KEPT_ASIDE;
  handle.FStoreState = state;
}

}  // namespace orl
