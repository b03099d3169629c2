// An Env for the display tests: monitors, adapters and monitor devices as the display
// enumeration reports them, an HKEY_LOCAL_MACHINE of its own, run-time libraries
// made of in-process functions, and a COM stand-in. Everything else reaches the
// system's Env. Install it with orl::ScopedEnv.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "displays/edid.h"
#include "platform/env_wrapper.h"
#include "settings/name_match.h"

namespace orltest {

using orl::Bytes;
using orl::WideString;

// Answers the display, registry, library, COM and thread calls of the code under test from plain
// containers that a test fills in. AddMonitor keeps two of them in step: it adds an output to
// outputs and stores the EDID in machine under the key that belongs to the monitor's interface
// path. The overrides read the containers at each call, so a test can change them between two
// calls and the next one sees the new state. Registry calls for other hives, and threads that are
// not told to fail, go on to EnvWrapper.
struct FakeMonitorDevice {
  WideString name = u"Generic PnP Monitor";
  WideString deviceId;  // interface path
  uint32_t stateFlags = 0x3;
};

struct FakeOutput {
  orl::MonitorHandle handle;
  WideString gdiName;  // "\\.\DISPLAY1"
  WideString adapterString = u"Fake Graphics";
  WideString adapterId = u"PCI\\VEN_0000&DEV_0000";
  uint32_t adapterFlags = 0x1;
  std::vector<FakeMonitorDevice> monitors;
  // Affects EnumMonitors alone: EnumDisplayDevice still reports an unlisted output and its
  // monitors.
  bool listed = true;  // reported by EnumMonitors
};

// Holds a copy of the symbol map, so it doesn't depend on the env's map after opening. An unknown
// symbol gives null, as GetProcAddress does.
class FakeLibrary final : public orl::DynamicLibrary {
 public:
  explicit FakeLibrary(std::map<std::string, void*> symbols) : symbols_(std::move(symbols)) {}
  void* Symbol(const char* name) override {
    auto it = symbols_.find(name);
    return it == symbols_.end() ? nullptr : it->second;
  }

 private:
  std::map<std::string, void*> symbols_;
};

class FakeDisplayEnv : public orl::EnvWrapper {
 public:
  std::vector<FakeOutput> outputs;
  // HKLM: key -> value name -> bytes.
  std::map<WideString, std::map<WideString, Bytes>> machine;
  // Library file name -> its symbols; a missing name fails to load.
  std::map<WideString, std::map<std::string, void*>> libraries;
  // Records failed attempts too, because OpenLibrary adds the path before it looks it up.
  std::vector<WideString> librariesOpened;
  // Borrowed from the test, which must keep the object alive while the env is in use.
  orl::ComAutomation* com = nullptr;
  int threadsStarted = 0;
  bool failThreads = false;

  // A monitor with an interface path of the Windows form and, when edid is not empty,
  // its EDID in the registry where the system keeps it.
  FakeOutput& AddMonitor(int n, const std::string& hardwareId, const Bytes& edid,
                         const WideString& adapterId = u"PCI\\VEN_0000&DEV_0000") {
    FakeOutput o;
    // The handle is made from n, so different n give different, non-null handles: 1 gives 0x101.
    o.handle = reinterpret_cast<orl::MonitorHandle>(static_cast<uintptr_t>(0x100 + n));
    o.gdiName = orl::AnsiToWide("\\\\.\\DISPLAY" + std::to_string(n));
    o.adapterId = adapterId;
    const std::string instance = "5&1234&0&UID" + std::to_string(n);
    FakeMonitorDevice m;
    m.deviceId = orl::AnsiToWide("\\\\?\\DISPLAY#" + hardwareId + "#" + instance +
                                 "#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}");
    o.monitors.push_back(m);
    // Without an EDID no registry key is made at all, so reading the value fails instead of giving
    // empty data.
    if (!edid.empty())
      machine[orl::AnsiToWide("System\\CurrentControlSet\\Enum\\Display\\" + hardwareId + "\\" + instance +
                              "\\Device Parameters")][u"EDID"] = edid;
    outputs.push_back(o);
    // The reference points into the vector. Finish with it before the next AddMonitor, which may
    // move the elements.
    return outputs.back();
  }

  std::vector<orl::MonitorInfo> EnumMonitors() override {
    std::vector<orl::MonitorInfo> out;
    for (const FakeOutput& o : outputs) {
      if (!o.listed) continue;
      orl::MonitorInfo m;
      m.handle = o.handle;
      m.deviceName = o.gdiName;
      out.push_back(m);
    }
    return out;
  }

  bool EnumDisplayDevice(const WideString& parent, uint32_t index, bool interfaceName,
                         orl::DisplayDevice* out) override {
    // An empty parent walks the adapters; a GDI name walks the monitors of that output. False ends
    // either walk.
    if (parent.empty()) {
      if (index >= outputs.size()) return false;
      const FakeOutput& o = outputs[index];
      *out = orl::DisplayDevice{o.gdiName, o.adapterString, o.adapterId, {}, o.adapterFlags};
      return true;
    }
    for (const FakeOutput& o : outputs) {
      if (!orl::SameName(o.gdiName, parent)) continue;
      if (index >= o.monitors.size()) return false;
      // For parent \\.\DISPLAY1 and index 0 the device is named \\.\DISPLAY1\Monitor0. Without
      // interfaceName the id is a fixed text that leads to none of the EDIDs stored by AddMonitor.
      const FakeMonitorDevice& m = o.monitors[index];
      *out = orl::DisplayDevice{parent + u"\\Monitor" + orl::AnsiToWide(std::to_string(index)), m.name,
                                interfaceName ? m.deviceId : u"MONITOR\\X\\{class}\\0000", {}, m.stateFlags};
      return true;
    }
    return false;
  }

  bool RegReadValue(orl::RegistryHive hive, const WideString& key, const WideString& name, Bytes* data,
                    orl::RegistryType* type) override {
    if (hive != orl::RegistryHive::LocalMachine) return EnvWrapper::RegReadValue(hive, key, name, data, type);
    // Keys and value names are compared exactly, including case, so a test must spell them as the
    // code under test builds them.
    auto k = machine.find(key);
    if (k == machine.end()) return false;
    auto v = k->second.find(name);
    if (v == k->second.end()) return false;
    *data = v->second;
    // Every value is reported as binary, even text made with RegistryString.
    if (type) *type = orl::RegistryType::Binary;
    return true;
  }

  bool RegEnumSubKeys(orl::RegistryHive hive, const WideString& key, std::vector<WideString>* out) override {
    if (hive != orl::RegistryHive::LocalMachine) return EnvWrapper::RegEnumSubKeys(hive, key, out);
    out->clear();
    // The trailing backslash keeps a key such as DEL413CX from passing as a child of DEL413C.
    const WideString prefix = key + u"\\";
    for (const auto& [k, values] : machine) {
      if (k.rfind(prefix, 0) != 0) continue;
      const WideString rest = k.substr(prefix.size());
      const WideString child = rest.substr(0, rest.find(u'\\'));
      // The map is sorted, so "1&a" is followed by "1&a\Device Parameters"; both shorten to "1&a",
      // which is added once.
      if (out->empty() || out->back() != child) out->push_back(child);
    }
    return !out->empty();
  }

  std::unique_ptr<orl::DynamicLibrary> OpenLibrary(const WideString& path) override {
    librariesOpened.push_back(path);
    auto it = libraries.find(path);
    if (it == libraries.end()) return nullptr;
    return std::make_unique<FakeLibrary>(it->second);
  }

  orl::ComAutomation* Com() override { return com; }

  std::unique_ptr<orl::ThreadHandle> StartThread(std::function<void()> fn, bool holdsModule) override {
    // Counted before the failure check, so a refused thread counts as well.
    ++threadsStarted;
    if (failThreads) return nullptr;
    return EnvWrapper::StartThread(std::move(fn), holdsModule);
  }
};

// A REG_SZ value's bytes.
inline Bytes RegistryString(const WideString& text) {
  Bytes out;
  // Each UTF-16 unit is stored low byte first, then two zero bytes end the text: "A" becomes 41 00
  // 00 00.
  for (char16_t c : text) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  out.append(2, '\0');
  return out;
}

}  // namespace orltest
