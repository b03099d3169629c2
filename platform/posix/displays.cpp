// Display enumeration on POSIX systems: the DRM connectors of the kernel.
//
//   <root>/card0-HDMI-A-1/status   "connected" when a monitor is plugged in
//   <root>/card0-HDMI-A-1/edid     the monitor's EDID (empty when it sends none)
//   <root>/card0-HDMI-A-1/modes    its modes, the current one first ("1920x1080")
//   <root>/card0/device/vendor     the graphics card's PCI vendor ("0x10de")
//   <root>/card0/device/device     its PCI device id
//
// The root is $ORL_DRM_ROOT when set (tests build a small tree there), else
// /sys/class/drm. Every connected connector is one adapter output with one monitor,
// named as Windows names them: "\\.\DISPLAYn" and "\\.\DISPLAYn\Monitor0", n being the
// connector's position among all connectors of the tree. The adapter's device id is the
// card's PCI id ("PCI\VEN_10DE&DEV_1B80"); the monitor's is a device interface path
// ("\\?\DISPLAY#DEL413C#card0-HDMI-A-1#{...}") or the older "MONITOR\..." form. As the
// system does on Windows, the monitor's EDID is published in the registry emulation
// (HKLM "System\CurrentControlSet\Enum\Display\<hardware id>\<connector>\Device
// Parameters", value "EDID", beside the key's "Driver") when its monitor is
// enumerated, so that the engine reads it where it reads it on Windows.
#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/posix/posix_env.h"

namespace orl {

namespace {

constexpr char kDefaultDrmRoot[] = "/sys/class/drm";
constexpr char kMonitorInterfaceGuid[] = "{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}";
constexpr char kMonitorClassGuid[] = "{4d36e96e-e325-11ce-bfc1-08002be10318}";
constexpr char16_t kDisplayEnumKey[] = u"System\\CurrentControlSet\\Enum\\Display\\";
constexpr size_t kMaxEdidBytes = 256 * 128;
constexpr uint32_t kAttachedToDesktop = 0x1, kPrimaryDevice = 0x4;
constexpr uint32_t kMonitorActive = 0x1, kMonitorAttached = 0x2;

// Reads at most limit bytes of a file whose size the system may not know (sysfs).
bool ReadSmallFile(const std::string& path, size_t limit, Bytes* out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out->clear();
  char buf[4096];
  size_t n;
  while (out->size() < limit && (n = std::fread(buf, 1, std::min(sizeof buf, limit - out->size()), f)) > 0)
    out->append(buf, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

std::string FirstLine(const std::string& path) {
  Bytes text;
  if (!ReadSmallFile(path, 4096, &text)) return {};
  const size_t end = text.find_first_of("\r\n");
  return end == std::string::npos ? text : text.substr(0, end);
}

struct Connector {
  std::string name;  // "card0-HDMI-A-1"
  std::string card;  // "card0"
  std::string path;
  int number = 0;    // one-based position among all connectors, connected or not
};

std::string DrmRoot(Env* env) {
  std::string root = env->GetEnvVar("ORL_DRM_ROOT");
  return root.empty() ? kDefaultDrmRoot : root;
}

// The connected connectors in name order. A connector's number is its position among
// all connectors, connected or not: the kernel keeps a connector while its card is
// there, so the number stays with it however monitors come and go, and every copy of
// this layer in a process numbers alike.
std::vector<Connector> ConnectedConnectors(Env* env) {
  const std::string root = DrmRoot(env);
  std::vector<std::string> names;
  DIR* d = opendir(root.c_str());
  if (!d) return {};
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    const size_t dash = name.find('-');
    if (name.rfind("card", 0) != 0 || dash == std::string::npos || dash == 4) continue;
    if (name.find_first_not_of("0123456789", 4) != dash) continue;
    names.push_back(name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  std::vector<Connector> out;
  for (size_t i = 0; i < names.size(); ++i) {
    Connector c{names[i], names[i].substr(0, names[i].find('-')), root + "/" + names[i], static_cast<int>(i) + 1};
    if (FirstLine(c.path + "/status") == "connected") out.push_back(std::move(c));
  }
  return out;
}

WideString AdapterName(const Connector& c) { return AnsiToWide("\\\\.\\DISPLAY" + std::to_string(c.number)); }

// "0x10de" as "10DE"; empty when the file is missing or not a number.
std::string PciHex(const std::string& path) {
  std::string v = FirstLine(path);
  if (v.rfind("0x", 0) == 0) v = v.substr(2);
  if (v.empty() || v.size() > 4 || v.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return {};
  std::transform(v.begin(), v.end(), v.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  return std::string(4 - v.size(), '0') + v;
}

std::string CardDriver(const std::string& cardPath) {
  Bytes uevent;
  if (!ReadSmallFile(cardPath + "/device/uevent", 4096, &uevent)) return {};
  const size_t at = uevent.find("DRIVER=");
  if (at == std::string::npos) return {};
  const size_t end = uevent.find('\n', at);
  return uevent.substr(at + 7, end == std::string::npos ? std::string::npos : end - at - 7);
}

// The hardware id Windows gives a monitor: the EDID's manufacturer letters and product
// code ("DEL413C"), or "Default_Monitor" without an EDID.
std::string HardwareId(const Bytes& edid) {
  if (edid.size() < 128) return "Default_Monitor";
  const auto b = [&](size_t i) { return static_cast<unsigned char>(edid[i]); };
  const unsigned id = (b(8) << 8) | b(9);
  char text[8];
  std::snprintf(text, sizeof text, "%c%c%c%02X%02X", static_cast<char>(((id >> 10) & 0x1F) + 0x40),
                static_cast<char>(((id >> 5) & 0x1F) + 0x40), static_cast<char>((id & 0x1F) + 0x40), b(11), b(10));
  return text;
}

Bytes RegistryText(const WideString& text) {
  Bytes out;
  for (char16_t ch : text) {
    out.push_back(static_cast<char>(ch & 0xFF));
    out.push_back(static_cast<char>(ch >> 8));
  }
  out.append(2, '\0');
  return out;
}

void WriteIfChanged(Env* env, const WideString& key, const WideString& name, RegistryType type, const Bytes& data) {
  Bytes current;
  RegistryType currentType = RegistryType::None;
  if (env->RegReadValue(RegistryHive::LocalMachine, key, name, &current, &currentType) && current == data &&
      currentType == type)
    return;
  env->RegWriteValue(RegistryHive::LocalMachine, key, name, type, data);
}

void PublishEdid(Env* env, const std::string& hardwareId, const Connector& c, const Bytes& edid) {
  const WideString key = kDisplayEnumKey + AnsiToWide(hardwareId + "\\" + c.name);
  WriteIfChanged(env, key, u"Driver", RegistryType::String,
                 RegistryText(AnsiToWide(std::string(kMonitorClassGuid) + "\\" + c.name)));
  const WideString parameters = key + u"\\Device Parameters";
  if (edid.empty()) {
    env->RegRemoveValue(RegistryHive::LocalMachine, parameters, u"EDID");
  } else {
    WriteIfChanged(env, parameters, u"EDID", RegistryType::Binary, edid);
  }
}

}  // namespace

std::vector<MonitorInfo> PosixEnv::EnumMonitors() {
  std::vector<MonitorInfo> out;
  for (const Connector& c : ConnectedConnectors(this)) {
    MonitorInfo m;
    m.handle = reinterpret_cast<MonitorHandle>(static_cast<uintptr_t>(c.number));
    m.deviceName = AdapterName(c);
    int w = 0, h = 0;
    if (std::sscanf(FirstLine(c.path + "/modes").c_str(), "%dx%d", &w, &h) == 2) {
      m.right = w;
      m.bottom = h;
    }
    m.primary = out.empty();
    out.push_back(std::move(m));
  }
  return out;
}

bool PosixEnv::EnumDisplayDevice(const WideString& parent, uint32_t index, bool interfaceName, DisplayDevice* out) {
  const std::vector<Connector> connectors = ConnectedConnectors(this);
  const std::string cardRoot = DrmRoot(this) + "/";
  if (parent.empty()) {
    if (index >= connectors.size()) return false;
    const Connector& c = connectors[index];
    const std::string vendor = PciHex(cardRoot + c.card + "/device/vendor");
    const std::string device = PciHex(cardRoot + c.card + "/device/device");
    const std::string driver = CardDriver(cardRoot + c.card);
    out->deviceName = AdapterName(c);
    out->deviceString = AnsiToWide(driver.empty() ? c.card : driver);
    out->deviceId = vendor.empty() ? WideString() : AnsiToWide("PCI\\VEN_" + vendor + "&DEV_" + (device.empty() ? "0000" : device));
    out->deviceKey.clear();
    out->stateFlags = kAttachedToDesktop | (index == 0 ? kPrimaryDevice : 0);
    return true;
  }
  if (index != 0) return false;
  for (const Connector& c : connectors) {
    if (AdapterName(c) != parent) continue;
    Bytes edid;
    if (!ReadSmallFile(c.path + "/edid", kMaxEdidBytes, &edid)) edid.clear();
    const std::string hardwareId = HardwareId(edid);
    PublishEdid(this, hardwareId, c, edid);
    out->deviceName = parent + u"\\Monitor0";
    out->deviceString = AnsiToWide(c.name.substr(c.card.size() + 1));
    out->deviceId = AnsiToWide(interfaceName
                                   ? "\\\\?\\DISPLAY#" + hardwareId + "#" + c.name + "#" + kMonitorInterfaceGuid
                                   : "MONITOR\\" + hardwareId + "\\" + kMonitorClassGuid + "\\" + c.name);
    out->deviceKey.clear();
    out->stateFlags = kMonitorActive | kMonitorAttached;
    return true;
  }
  return false;
}

}  // namespace orl
