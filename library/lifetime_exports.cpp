// Exports: the handle's lifetime, its revision and the set-value callback.
#include <new>

#include "settings/set_value_callback.h"
#include "store/export_boundary.h"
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

ORL_API void ORL_CALL orlSettings_SetTarnSetValueCallback(orlSetValueCallback callback, uint64_t context) {
  GuardedCall("orlSettings_SetTarnSetValueCallback", [&] { SetSetValueCallback(callback, context); });
}

}  // extern "C"
