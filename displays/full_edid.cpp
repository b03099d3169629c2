/*
 * Picks a vendor interface from the adapter's hardware id and asks it for the monitor's EDID on a
 * worker thread, which the caller joins before it reads the result. An empty byte string stands
 * for "no answer" at each step, and FetchFullEdid turns it back into the EDID it was given.
 */
#include "displays/full_edid.h"

#include <memory>

#include "displays/edid.h"
#include "displays/monitor_identity.h"
#include "displays/vendors/adl.h"
#include "displays/vendors/intel_cui_sdk.h"
#include "displays/vendors/nvapi.h"
#include "settings/name_match.h"

namespace orl {

namespace {

// Only text is folded, so what must already be in folded form, as the lower-case literals below
// are.
bool ContainsFolded(const WideString& text, const char16_t* what) {
  return FoldName(text).find(what) != WideString::npos;
}

}  // namespace

EdidVendor EdidVendorOf(const WideString& adapterDeviceId) {
  if (ContainsFolded(adapterDeviceId, u"ven_10de")) return EdidVendor::Nvidia;
  if (ContainsFolded(adapterDeviceId, u"ven_8086")) return EdidVendor::Intel;
  if (ContainsFolded(adapterDeviceId, u"ven_1002")) return EdidVendor::Amd;
  return EdidVendor::None;
}

Bytes ReadVendorEdid(EdidVendor vendor, const WideString& gdiDeviceName) {
  if (gdiDeviceName.empty()) return {};
  switch (vendor) {
    case EdidVendor::Nvidia:
      return NvapiReadEdid(WideToAnsi(gdiDeviceName));
    case EdidVendor::Intel: {
      // COM is initialized per thread, so the pair of calls encloses the read on the thread that
      // makes it.
      ComAutomation* com = Env::Current()->Com();
      if (!com || !com->Initialize()) return {};
      Bytes edid = IntelReadEdid(gdiDeviceName);
      com->Uninitialize();
      return edid;
    }
    case EdidVendor::Amd:
      return AdlReadEdids({WideToAnsi(gdiDeviceName)}).front();
    case EdidVendor::None:
      break;
  }
  return {};
}

Bytes FetchFullEdid(MonitorHandle monitor, const WideString& adapterDeviceId, const Bytes& edid) {
  if (edid.size() > kEdidBlockSize) return edid;
  // The record the worker fills; shared so that it outlives either side.
  auto result = std::make_shared<Bytes>();
  const EdidVendor vendor = EdidVendorOf(adapterDeviceId);
  std::unique_ptr<ThreadHandle> worker = Env::Current()->StartThread([result, monitor, vendor] {
    try {
      *result = ReadVendorEdid(vendor, MonitorGdiName(monitor));
    } catch (...) {
      // Drops anything already stored, so that the empty test after the join chooses the given
      // EDID.
      result->clear();
    }
  });
  if (!worker) return edid;
  worker->Join();
  return result->empty() ? edid : *result;
}

}  // namespace orl
