// The lens-memory exports. They take no settings handle and work on process-wide state.
#include "orlSettings.h"
#include "projector/lens_memory.h"
#include "store/export_boundary.h"

extern "C" {

ORL_API void ORL_CALL orlSettings_RegisterLensMemoryCallback(orlLensMemoryCallback callback, uint64_t context) {
  orl::GuardedCall("orlSettings_RegisterLensMemoryCallback",
                   [&] { orl::RegisterLensMemoryCallback(callback, context); });
}

ORL_API void ORL_CALL orlSettings_EnableLensMemoryHandling(void) {
  orl::GuardedCall("orlSettings_EnableLensMemoryHandling", [] { orl::EnableLensMemoryHandling(); });
}

ORL_API void ORL_CALL orlSettings_ResetLensMemory(void) {
  orl::GuardedCall("orlSettings_ResetLensMemory", [] { orl::ResetLensMemory(); });
}

}  // extern "C"
