// Display enumeration.
#include "platform/win32/win32_env.h"

namespace orl {

// Placeholder until display enumeration lands: no monitors.
std::vector<MonitorInfo> Win32Env::EnumMonitors() { return {}; }
bool Win32Env::EnumDisplayDevice(const WideString&, uint32_t, bool, DisplayDevice*) { return false; }

}  // namespace orl
