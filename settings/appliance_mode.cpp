#include "settings/appliance_mode.h"

#include <atomic>

#include "platform/env.h"

namespace orl {
namespace {

// -1 until first asked; then 0 or 1. Two threads asking at once both compute the same
// answer from the host's file name, so a plain compare-exchange is enough.
std::atomic<int> g_applianceMode{-1};

}  // namespace

bool ApplianceMode() {
  int mode = g_applianceMode.load(std::memory_order_acquire);
  if (mode < 0) {
    int expected = -1;
    const int fromHost = HostIsAppliance() ? 1 : 0;
    if (g_applianceMode.compare_exchange_strong(expected, fromHost, std::memory_order_acq_rel))
      mode = fromHost;
    else
      mode = expected;  // a test or another thread set it meanwhile
  }
  return mode == 1;
}

void SetApplianceModeForTesting(bool applianceMode) {
  g_applianceMode.store(applianceMode ? 1 : 0, std::memory_order_release);
}

}  // namespace orl
