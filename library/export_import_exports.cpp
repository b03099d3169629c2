// Exports: the whole settings as one blob, out and in.
#include <cstring>

#include "library/settings_rebuild.h"
#include "library/export_boundary.h"
#include "store/settings_blob.h"

using namespace orl;

extern "C" {

ORL_API orlBool ORL_CALL orlSettings_Export(orlHandle handle, void** data, int32_t* size) {
  return GuardedExport("orlSettings_Export", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    const Bytes& blob = CurrentSettingsBlob(h);
    void* copy = nullptr;
    // An empty blob, or one whose size int32_t cannot hold, skips the copy and ends in the same
    // failure branch as a copy that gave null.
    if (!blob.empty() && blob.size() <= static_cast<size_t>(INT32_MAX)) copy = CopyToCallerMemory(blob.data(), blob.size());
    if (!copy) {
      if (data) *data = nullptr;
      if (size) *size = 0;
      return ORL_FALSE;
    }
    // Without data nobody could take over the copy, so it is freed here; a null size alone does
    // not fail the call.
    if (!data) {
      FreeCallerMemory(copy);
      return ORL_FALSE;
    }
    *data = copy;
    if (size) *size = static_cast<int32_t>(blob.size());
    return ORL_TRUE;
  });
}

ORL_API orlBool ORL_CALL orlSettings_Import(orlHandle handle, const void* data, int32_t size) {
  return GuardedExport("orlSettings_Import", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    Bytes blob;
    // The size is tested before the cast, since a negative int32_t would become a huge size_t.
    if (data && size > 0) blob.assign(static_cast<const char*>(data), static_cast<size_t>(size));
    return ToOrlBool(ImportSettingsBlob(h, blob));
  });
}

}  // extern "C"
