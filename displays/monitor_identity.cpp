/*
 * Traces a monitor handle to its GDI output name, the adapter behind that name, one monitor device
 * on the adapter and finally that device's registry EDID. The display enumeration runs twice: over
 * the adapters until the name matches, then over the monitors of that adapter. The device id found
 * there decides the registry path, and a value read from it is trimmed before a display name is
 * built from it.
 */
#include "displays/monitor_identity.h"

#include <vector>

#include "displays/edid.h"
#include "settings/name_match.h"

namespace orl {

namespace {

constexpr char16_t kDisplayEnumKey[] = u"System\\CurrentControlSet\\Enum\\Display\\";
// The value is read into a buffer of this size; a longer one is not read at all.
constexpr size_t kEdidValueLimit = 4096;
// Bounds both enumeration loops below, so they end after 100 entries even if the enumeration never
// reports its end.
constexpr uint32_t kEnumLimit = 100;
constexpr uint32_t kMonitorActive = 0x1, kMonitorAttached = 0x2;

// Strips everything up to and including the space character, so tabs and other control characters
// go too. Text made only of those gives an empty string, because b then meets e.
WideString Trimmed(const WideString& s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] <= u' ') ++b;
  while (e > b && s[e - 1] <= u' ') --e;
  return s.substr(b, e - b);
}

// Empty parts are kept and there is at least one part: an empty string gives one empty part, and
// "a##b" split at '#' gives "a", "" and "b".
std::vector<WideString> Split(const WideString& s, char16_t sep) {
  std::vector<WideString> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = s.find(sep, start);
    parts.push_back(s.substr(start, at == WideString::npos ? WideString::npos : at - start));
    if (at == WideString::npos) return parts;
    start = at + 1;
  }
}

// A REG_SZ value's bytes (UTF-16 little-endian) as text, up to its first NUL.
WideString RegistryText(const Bytes& data) {
  WideString text;
  // The i + 1 test ignores an odd last byte: five bytes give at most two characters.
  for (size_t i = 0; i + 1 < data.size(); i += 2) {
    const char16_t c = static_cast<char16_t>(static_cast<uint8_t>(data[i]) | (static_cast<uint8_t>(data[i + 1]) << 8));
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

bool ReadEdidValue(const WideString& parametersKey, Bytes* edid) {
  Bytes raw;
  if (!Env::Current()->RegReadValue(RegistryHive::LocalMachine, parametersKey, u"EDID", &raw, nullptr)) return false;
  if (raw.size() > kEdidValueLimit) return false;
  *edid = TrimRegistryEdid(std::move(raw));
  return true;
}

bool UniformBlock(const Bytes& b, size_t offset) {
  const char first = b[offset];
  if (first != '\0' && first != '\xFF') return false;
  for (size_t i = 1; i < kEdidBlockSize; ++i)
    if (b[offset + i] != first) return false;
  return true;
}

}  // namespace

Bytes TrimRegistryEdid(Bytes raw) {
  // The integer division drops a partial block: 300 bytes become 300 / 128 * 128 = 256, and 100
  // bytes become 0.
  raw.resize(raw.size() / kEdidBlockSize * kEdidBlockSize);
  while (raw.size() > kEdidBlockSize && UniformBlock(raw, raw.size() - kEdidBlockSize))
    raw.resize(raw.size() - kEdidBlockSize);
  return raw;
}

bool ReadRegistryEdid(const WideString& monitorDeviceId, Bytes* edid) {
  edid->clear();
  Bytes found;
  const std::vector<WideString> older = Split(monitorDeviceId, u'\\');
  const std::vector<WideString> path = Split(monitorDeviceId, u'#');
  // Splitting the interface path form at backslashes yields an empty first part, so it cannot be
  // taken for this older form. The older id does not name its instance key, which is why the
  // sub-keys are searched by their "Driver" text.
  if (older.size() >= 2 && SameName(older[0], WideString(u"Monitor"))) {
    const WideString key = kDisplayEnumKey + older[1];
    const WideString driver = (older.size() > 2 ? older[2] : WideString()) + u"\\" +
                              (older.size() > 3 ? older[3] : WideString());
    std::vector<WideString> subKeys;
    Env::Current()->RegEnumSubKeys(RegistryHive::LocalMachine, key, &subKeys);
    for (const WideString& sub : subKeys) {
      Bytes value;
      if (!Env::Current()->RegReadValue(RegistryHive::LocalMachine, key + u"\\" + sub, u"Driver", &value, nullptr) ||
          !SameName(RegistryText(value), driver))
        continue;
      // Every matching instance is read; the last one that has an EDID decides.
      Bytes candidate;
      if (ReadEdidValue(key + u"\\" + sub + u"\\Device Parameters", &candidate)) found = std::move(candidate);
    }
  } else if (path.size() >= 3 && SameName(path[0], WideString(u"\\\\?\\DISPLAY"))) {
    // The result can be ignored: on failure found stays empty and the size test below rejects it.
    ReadEdidValue(kDisplayEnumKey + path[1] + u"\\" + path[2] + u"\\Device Parameters", &found);
  }
  if (found.size() < kEdidBlockSize) return false;
  *edid = std::move(found);
  return true;
}

WideString MonitorGdiName(MonitorHandle monitor) {
  for (const MonitorInfo& m : Env::Current()->EnumMonitors())
    if (m.handle == monitor) return m.deviceName;
  return {};
}

bool IdentifyDisplayOutput(const WideString& gdiDeviceName, MonitorIdentity* out) {
  Env* env = Env::Current();
  out->gdiDeviceName = gdiDeviceName;
  bool found = false;
  DisplayDevice adapter;
  for (uint32_t i = 0; i < kEnumLimit && env->EnumDisplayDevice(WideString(), i, false, &adapter); ++i) {
    if (SameName(adapter.deviceName, gdiDeviceName)) {
      found = true;
      break;
    }
  }
  if (!found) return false;
  out->adapterName = Trimmed(adapter.deviceString);
  out->adapterDeviceId = adapter.deviceId;

  std::vector<DisplayDevice> monitors;
  DisplayDevice m;
  for (uint32_t i = 0; i < kEnumLimit && env->EnumDisplayDevice(adapter.deviceName, i, true, &m); ++i)
    monitors.push_back(m);
  bool attached = false;
  // An attached monitor anywhere on the adapter restricts the choice below to attached ones. With
  // flags 0x1 and 0x3 the second monitor is taken; with 0x1 alone attached stays false and that
  // one is taken; with 0x2 alone nothing is active and the result is false.
  for (const DisplayDevice& d : monitors) {
    if (d.stateFlags & kMonitorAttached) {
      attached = true;
      break;
    }
  }
  bool ok = false;
  for (const DisplayDevice& d : monitors) {
    if ((d.stateFlags & kMonitorActive) && ((d.stateFlags & kMonitorAttached) != 0) == attached) {
      out->monitorName = Trimmed(d.deviceString);
      out->monitorDeviceId = d.deviceId;
      ok = true;
      break;
    }
  }
  if (ReadRegistryEdid(out->monitorDeviceId, &out->edid)) out->edidName = EdidDisplayName(out->edid);
  return ok;
}

bool IdentifyMonitor(MonitorHandle monitor, MonitorIdentity* out) {
  const WideString gdi = MonitorGdiName(monitor);
  if (gdi.empty()) return false;
  return IdentifyDisplayOutput(gdi, out);
}

}  // namespace orl
