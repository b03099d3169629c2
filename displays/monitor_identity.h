// Who a monitor is: its adapter output, its monitor device and the EDID the system
// keeps for it in HKEY_LOCAL_MACHINE "System\CurrentControlSet\Enum\Display\".
//
// Everything goes through Env (display enumeration, registry); nothing here keeps
// state or locks anything, and it is safe for concurrent use as far as Env is.
#pragma once

#include "platform/env.h"

namespace orl {

struct MonitorIdentity {
  WideString gdiDeviceName;    // "\\.\DISPLAY1"
  WideString adapterName;      // the adapter's description, trimmed
  WideString adapterDeviceId;  // its PnP hardware id, naming the PCI vendor ("PCI\VEN_10DE&...")
  WideString monitorName;      // the monitor device's description, trimmed
  WideString monitorDeviceId;  // the monitor's device interface path
  WideString edidName;         // display name built from the EDID; empty without one
  Bytes edid;                  // the registry EDID after trimming; empty when there is none
};

// The GDI device name of a monitor handle; empty when the system reports no such monitor.
WideString MonitorGdiName(MonitorHandle monitor);

// Fills *out for the monitor. True when its adapter output and a monitor device on it
// were found; false too when the monitor itself is unknown (then the EDID is not read).
// The EDID is read whenever a monitor device id was found, so a false result may still
// carry one.
bool IdentifyMonitor(MonitorHandle monitor, MonitorIdentity* out);

// The same from a GDI device name on: the adapter, the monitor device, the EDID.
bool IdentifyDisplayOutput(const WideString& gdiDeviceName, MonitorIdentity* out);

// The EDID of a monitor device id in either form, "MONITOR\<hardware id>\<class>\<n>"
// (the sub-key whose "Driver" names class\n) or "\\?\DISPLAY#<hardware id>#<instance>#
// <interface>", read from the key's "Device Parameters" value "EDID". True with a
// trimmed EDID of at least 128 bytes; false (and *edid empty) otherwise.
bool ReadRegistryEdid(const WideString& monitorDeviceId, Bytes* edid);

// A registry EDID value cut to whole 128-byte blocks, then trailing blocks that are all
// 0x00 or all 0xFF dropped while more than one block is left. Empty when shorter than
// one block.
Bytes TrimRegistryEdid(Bytes raw);

}  // namespace orl
