// Exports: the handle's lifetime, its revision and the set-value callback.
#include <algorithm>
#include <new>
#include <type_traits>

#include "settings/set_value_callback.h"
#include "store/blob_header.h"
#include "library/export_boundary.h"
#include "store/stored_copies.h"
#include "library/settings_load.h"

using namespace orl;

extern "C" {

ORL_API orlHandle ORL_CALL orlSettings_Init(const orlChar* fileName, void* reserved, orlMonitor monitor) {
  (void)reserved;
  TSettingsHandle* handle = GuardedCall("orlSettings_Init", static_cast<TSettingsHandle*>(nullptr), [&] {
    auto* h = new (std::nothrow) TSettingsHandle;
    if (h) h->FFileName = HostText(fileName);
    return h;
  });
  if (!handle) return nullptr;
  // A failure while loading leaves the handle as far as it was built.
  GuardedCall("orlSettings_Init", [&] {
    LockGuard lock(handle->FSection);
    LoadSettings(*handle, monitor);
  });
  return ToOrlHandle(handle);
}

ORL_API void ORL_CALL orlSettings_Final(orlHandle* handle) {
  GuardedCall("orlSettings_Final", [&] {
    if (!handle || !*handle) return;
    TSettingsHandle* h = FromOrlHandle(*handle);
    *handle = nullptr;
    delete h;
  });
}

ORL_API orlBool ORL_CALL orlSettings_GetRevision(orlHandle handle, int64_t* revision) {
  return GuardedExport("orlSettings_GetRevision", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    if (revision) *revision = h.FSettingsNo;
    return ToOrlBool(static_cast<bool>(h.FSettings));
  });
}

ORL_API orlBool ORL_CALL orlSettings_GetStoredRevision(orlHandle handle, int64_t* revision) {
  return GuardedExport("orlSettings_GetStoredRevision", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    // What a load would weigh: the revision in the header of each copy that is a
    // settings blob (the registry copy is read even without a settings file).
    int64_t highest = 0;
    if (!h.FFileName.empty()) {
      const StoredCopy file = ReadFileCopy(h.FFileName);
      if (file.read && IsSettingsBlob(file.bytes)) highest = BlobRevision(file.bytes);
    }
    const StoredCopy registry = ReadRegistryCopy();
    if (registry.read && IsSettingsBlob(registry.bytes)) highest = std::max(highest, BlobRevision(registry.bytes));
    if (revision) *revision = highest;
    return ORL_TRUE;
  });
}

static_assert(std::is_same_v<orlSetValueCallback, SetValueCallback>,
              "the host's set-value callback is kept as it is handed in");

ORL_API void ORL_CALL orlSettings_SetTarnSetValueCallback(orlSetValueCallback callback, uint64_t context) {
  GuardedCall("orlSettings_SetTarnSetValueCallback", [&] { SetSetValueCallback(callback, context); });
}

}  // extern "C"
