// Display enumeration.
#include "platform/posix/posix_env.h"

namespace orl {

// Placeholder until display enumeration lands: no monitors.
std::vector<MonitorInfo> PosixEnv::EnumMonitors() { return {}; }
bool PosixEnv::EnumDisplayDevice(const WideString&, uint32_t, bool, DisplayDevice*) { return false; }

}  // namespace orl
