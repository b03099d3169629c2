// Exports: the host's current monitor and what it reports about it.
#include <cstring>

#include "displays/edid.h"
#include "displays/render_target.h"
#include "library/export_boundary.h"

using namespace orl;

namespace {

// Every generated identifier has 16 characters; the host's buffer has room for them
// and the NUL, and nothing says it has more.
constexpr size_t kDeviceIdCapacity = 17;

Bytes Edid(TSettingsHandle& h) { return CurrentDisplayEdid(h.FID, h.FSettings.get()); }

}  // namespace

extern "C" {

ORL_API void ORL_CALL orlSettings_SetMonitor(orlHandle handle, orlMonitor monitor) {
  GuardedExport("orlSettings_SetMonitor", handle, [&](TSettingsHandle& h) {
    if (!monitor) return;
    // Computed first, so that a failure leaves the current identification as it was.
    AnsiString current = SelectRenderTarget(h.FSettings.get(), reinterpret_cast<MonitorHandle>(monitor));
    h.FID = std::move(current);
  });
}

ORL_API orlBool ORL_CALL orlSettings_GetMonitorDeviceId(orlHandle handle, char* buffer) {
  return GuardedExport("orlSettings_GetMonitorDeviceId", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    const AnsiString id = CurrentDisplayDeviceId(h.FID, h.FSettings.get());
    if (id.empty() || !buffer) return ORL_FALSE;
    if (id.size() + 1 > kDeviceIdCapacity) {
      buffer[0] = '\0';
      return ORL_FALSE;
    }
    std::memcpy(buffer, id.c_str(), id.size() + 1);
    return ORL_TRUE;
  });
}

ORL_API orlBool ORL_CALL orlSettings_DoesMonitorSupportHdr(orlHandle handle) {
  return GuardedExport("orlSettings_DoesMonitorSupportHdr", handle, ORL_FALSE,
                       [&](TSettingsHandle& h) { return ToOrlBool(EdidSupportsHdr(Edid(h))); });
}

ORL_API int32_t ORL_CALL orlSettings_GetMonitorBitdepth(orlHandle handle) {
  return GuardedExport("orlSettings_GetMonitorBitdepth", handle, int32_t{8},
                       [&](TSettingsHandle& h) { return static_cast<int32_t>(EdidMaxBitDepth(Edid(h))); });
}

ORL_API int32_t ORL_CALL orlSettings_GetMonitorEdid(orlHandle handle, void** edid) {
  // A null handle leaves *edid alone, as every export leaves its outputs then.
  return GuardedExport("orlSettings_GetMonitorEdid", handle, int32_t{0}, [&](TSettingsHandle& h) -> int32_t {
    if (edid) *edid = nullptr;
    const Bytes bytes = Edid(h);
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX) || !edid) return 0;
    void* copy = AllocCallerMemory(bytes.size());
    if (!copy) return 0;
    std::memcpy(copy, bytes.data(), bytes.size());
    *edid = copy;
    return static_cast<int32_t>(bytes.size());
  });
}

}  // extern "C"
