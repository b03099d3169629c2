// The full EDID of a monitor whose registry copy holds only the 128-byte base block,
// from the programming interface of the graphics card's vendor.
#pragma once

#include "platform/env.h"

namespace orl {

enum class EdidVendor { None, Nvidia, Intel, Amd };

// The vendor source for an adapter's PnP hardware id, searched without regard to case:
// "ven_10de" NVIDIA, else "ven_8086" Intel, else "ven_1002" AMD, else none.
EdidVendor EdidVendorOf(const WideString& adapterDeviceId);

// An EDID longer than 128 bytes comes back unchanged. Otherwise a worker thread asks
// the adapter's vendor for the monitor's full EDID while the caller waits (without a
// time-out); the result is that EDID when the vendor gave one, else the given EDID.
// The worker reads only its arguments and writes only its result; every failure
// there, an exception included, leaves the given EDID.
Bytes FetchFullEdid(MonitorHandle monitor, const WideString& adapterDeviceId, const Bytes& edid);

// What the worker does, on the calling thread: the vendor's EDID or empty.
Bytes ReadVendorEdid(EdidVendor vendor, const WideString& gdiDeviceName);

}  // namespace orl
