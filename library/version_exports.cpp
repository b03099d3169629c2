// Exports: the library's own version, fixed when it was built.
#include "orlSettings.h"

extern "C" {

ORL_API uint32_t ORL_CALL orlSettings_GetVersion(void) { return ORLSETTINGS_VERSION_NUMBER; }

ORL_API const char* ORL_CALL orlSettings_GetVersionText(void) { return ORLSETTINGS_VERSION; }

}  // extern "C"
