// The display exports through the public header: a load creates the device folder of
// the connected monitor, named from its EDID, and the monitor queries answer from that
// EDID. Natively the monitors are connectors of a fake DRM tree; under Wine it is the
// one monitor Wine reports, whose EDID the test writes into HKEY_LOCAL_MACHINE where
// Windows keeps it.
#include <cstring>
#include <memory>

#include "tests/api/api_test_support.h"
#include "tests/fakes/drm_tree.h"

namespace orltest {
namespace {

// Gives the library monitors with known EDIDs, opens a handle for one of them and compares the
// answers with what that EDID holds. Connect has to run before Open, since it collects the monitor
// handles that the tests pass on, and TearDown removes what it set up. The last test skips the
// creation of a device folder: it writes a stored tree by hand, with a receiver that carries the
// connected monitor's EDID, and expects the load to recognise it.
const orl::WideString kDisplayEnum = u"System\\CurrentControlSet\\Enum\\Display\\";

Bytes Fixture(const char* name) {
  Bytes out;
  orl::Env::Default()->ReadFile(orl::Utf8ToWide(std::string(ORL_SOURCE_DIR) + "/tests/data/edid/" + name), &out);
  return out;
}

// Empty parts are kept, and text without the separator comes back as one part.
// "\\?\DISPLAY#A#B#{C}" split at '#' gives four parts, with A at index 1 and B at index 2.
std::vector<orl::WideString> SplitAt(const orl::WideString& s, char16_t sep) {
  std::vector<orl::WideString> parts;
  size_t start = 0;
  for (size_t at; (at = s.find(sep, start)) != orl::WideString::npos; start = at + 1)
    parts.push_back(s.substr(start, at - start));
  parts.push_back(s.substr(start));
  return parts;
}

// Connect fills drm_ natively or parameters_ under Wine, and TearDown undoes whichever was used:
// an empty parameters_ means that there is no registry value to remove.
class DisplaysApiTest : public StoreTest {
 protected:
  bool Native() const { return orl::Env::Default()->PathSeparator() == u'/'; }

  // Connects monitors showing these EDIDs: natively one DRM connector each, under Wine
  // the first EDID on Wine's one monitor. Returns the number of monitors connected.
  size_t Connect(const std::vector<Bytes>& edids) {
    orl::Env* env = orl::Env::Default();
    if (Native()) {
      drm_ = std::make_unique<FakeDrmTree>();
      drm_->AddCard("card0", "0x1234", "0x0001", "fakegpu");
      const char* names[] = {"card0-DP-1", "card0-HDMI-A-1"};
      // Only two connector names exist, so further EDIDs are ignored.
      for (size_t i = 0; i < edids.size() && i < 2; ++i) drm_->AddConnector(names[i], true, edids[i]);
    } else {
      orl::DisplayDevice adapter, monitor;
      EXPECT_TRUE(env->EnumDisplayDevice(u"", 0, false, &adapter));
      EXPECT_TRUE(env->EnumDisplayDevice(adapter.deviceName, 0, true, &monitor));
      // "\\?\DISPLAY#<hardware id>#<instance>#{interface}"
      const std::vector<orl::WideString> fields = SplitAt(monitor.deviceId, u'#');
      EXPECT_GE(fields.size(), 3u) << orl::WideToUtf8(monitor.deviceId);
      if (fields.size() < 3) return 0;
      // Set before the write, so TearDown removes the value even when the expectation on the write
      // fails.
      parameters_ = kDisplayEnum + fields[1] + u"\\" + fields[2] + u"\\Device Parameters";
      EXPECT_TRUE(env->RegWriteValue(orl::RegistryHive::LocalMachine, parameters_, u"EDID",
                                     orl::RegistryType::Binary, edids[0]));
    }
    monitors_.clear();
    // The handles come from the environment and not from the EDIDs passed in, so the count can be
    // lower: two EDIDs under Wine still give one monitor. Callers must go by the returned number.
    for (const orl::MonitorInfo& m : env->EnumMonitors()) monitors_.push_back(static_cast<orlMonitor>(m.handle));
    return monitors_.size();
  }

  void TearDown() override {
    if (!parameters_.empty())
      orl::Env::Default()->RegRemoveValue(orl::RegistryHive::LocalMachine, parameters_, u"EDID");
    drm_.reset();
    StoreTest::TearDown();
  }

  // Returns a bare handle, so each test has to close it with orlSettings_Final. A null monitor
  // opens the settings without a current display.
  orlHandle Open(orlMonitor monitor) { return orlSettings_Init(SettingsFileText().c_str(), nullptr, monitor); }

  // The export takes no buffer length. An identifier of 16 characters needs 17 bytes with its
  // terminator, well within these 64.
  static std::string DeviceId(orlHandle h) {
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    if (!orlSettings_GetMonitorDeviceId(h, buffer)) return "<none>";
    return buffer;
  }

  static Bytes Edid(orlHandle h) {
    // Starts as a non-null value, so an answer without bytes gives an empty result only if the
    // call also set the pointer to null.
    void* data = reinterpret_cast<void*>(1);
    const int32_t n = orlSettings_GetMonitorEdid(h, &data);
    if (n <= 0) return data ? "<pointer set>" : "";
    Bytes out(static_cast<const char*>(data), static_cast<size_t>(n));
    // The caller owns the returned block and frees it once its bytes are copied.
    LocalFree(data);
    return out;
  }

  // The id and display name of the devices folder's child at index.
  static std::pair<std::string, std::string> DeviceFolder(orlHandle h, int32_t index) {
    orlChar id[64], name[128], kind[32];
    int32_t idLength = 64, nameLength = 128, kindLength = 32;
    if (!orlSettings_EnumFolders(h, T("devices").c_str(), index, id, name, kind, &idLength, &nameLength, &kindLength))
      return {"<none>", "<none>"};
    EXPECT_EQ(Narrow(kind), "device");
    return {Narrow(id), Narrow(name)};
  }

  static int32_t Integer(orlHandle h, const char* path) {
    // The result of the call is ignored; a failed read shows as this number, which no test
    // expects.
    int32_t v = -12345;
    orlSettings_GetInteger(h, T(path).c_str(), &v);
    return v;
  }

  std::unique_ptr<FakeDrmTree> drm_;
  orl::WideString parameters_;
  std::vector<orlMonitor> monitors_;
};

TEST_F(DisplaysApiTest, LoadCreatesTheMonitorsDeviceFolderAndAnswersFromItsEdid) {
  const Bytes lg = Fixture("edid02.bin");  // HDR, 36-bit deep colour
  ASSERT_EQ(lg.size(), 256u);
  ASSERT_GE(Connect({lg}), 1u);
  orlHandle h = Open(monitors_[0]);
  ASSERT_TRUE(h);
  const auto [id, name] = DeviceFolder(h, 0);
  EXPECT_EQ(name, "LG Electronics LG HDR WFHD");
  EXPECT_EQ(id.size(), 16u);
  EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(DeviceId(h), id);
  EXPECT_EQ(orlSettings_DoesMonitorSupportHdr(h), ORL_TRUE);
  // 36 bits over three colour channels are 12 for each.
  EXPECT_EQ(orlSettings_GetMonitorBitdepth(h), 12);
  EXPECT_EQ(Edid(h), lg);

  // A setting of the display, stored and found again in the same device folder.
  EXPECT_EQ(Integer(h, "hdrNits"), 200);
  // Written through a folder path and read by the bare id, both of which must reach the same
  // value.
  EXPECT_EQ(orlSettings_SetInteger(h, T("hdr\\hdrNits").c_str(), 400), ORL_TRUE);
  // Closed before the reopening, so the second handle has to find the monitor's folder and the 400
  // in what was stored.
  orlSettings_Final(&h);
  h = Open(monitors_[0]);
  EXPECT_EQ(DeviceFolder(h, 0).first, id);
  EXPECT_EQ(DeviceFolder(h, 1).first, "<none>");
  EXPECT_EQ(Integer(h, "hdrNits"), 400);
  EXPECT_EQ(DeviceId(h), id);
  orlSettings_Final(&h);
}

TEST_F(DisplaysApiTest, SetMonitorSwitchesTheCurrentDisplay) {
  const Bytes lg = Fixture("edid02.bin"), benq = Fixture("edid42.bin");
  const size_t n = Connect({lg, benq});
  ASSERT_GE(n, 1u);
  orlHandle h = Open(monitors_[0]);
  const std::string first = DeviceId(h);
  ASSERT_NE(first, "<none>");
  orlSettings_SetMonitor(h, nullptr);  // changes nothing
  EXPECT_EQ(DeviceId(h), first);
  // Switching needs a second monitor, so with just one this part is skipped and the checks after
  // it expect the unchanged 200.
  if (n >= 2) {
    EXPECT_EQ(orlSettings_SetInteger(h, T("hdrNits").c_str(), 300), ORL_TRUE);
    orlSettings_SetMonitor(h, monitors_[1]);
    EXPECT_NE(DeviceId(h), first);
    EXPECT_EQ(DeviceFolder(h, 1).second, "BenQ EW2420");
    EXPECT_EQ(orlSettings_DoesMonitorSupportHdr(h), ORL_FALSE);
    EXPECT_EQ(orlSettings_GetMonitorBitdepth(h), 8);
    EXPECT_EQ(Edid(h), benq);
    // The 300 belongs to the first monitor's folder; the second still has the 200 that a new
    // device folder starts with.
    EXPECT_EQ(Integer(h, "hdrNits"), 200);
    orlSettings_SetMonitor(h, monitors_[0]);
  }
  EXPECT_EQ(DeviceId(h), first);
  EXPECT_EQ(Integer(h, "hdrNits"), n >= 2 ? 300 : 200);
  orlSettings_Final(&h);
}

TEST_F(DisplaysApiTest, WithoutACurrentDisplay) {
  ASSERT_GE(Connect({Fixture("edid02.bin")}), 1u);
  orlHandle h = Open(nullptr);
  EXPECT_EQ(DeviceId(h), "<none>");
  // The queries fall back to the first EDID of the tree.
  EXPECT_EQ(orlSettings_DoesMonitorSupportHdr(h), ORL_TRUE);
  orlSettings_Final(&h);

  EXPECT_EQ(orlSettings_DoesMonitorSupportHdr(nullptr), ORL_FALSE);
  EXPECT_EQ(orlSettings_GetMonitorBitdepth(nullptr), 8);
  // Pointing the variable at itself gives it a non-null value that is easy to compare after the
  // call.
  void* untouched = &untouched;
  EXPECT_EQ(orlSettings_GetMonitorEdid(nullptr, &untouched), 0);
  EXPECT_EQ(untouched, &untouched);  // a null handle leaves every output alone
  char buffer[4] = "abc";
  EXPECT_EQ(orlSettings_GetMonitorDeviceId(nullptr, buffer), ORL_FALSE);
  EXPECT_STREQ(buffer, "abc");
  orlSettings_SetMonitor(nullptr, nullptr);
}

// ---- A stored tree with a receiver whose identification is the monitor's.
void PutBool(Bytes* b, bool v) { b->push_back(v ? 1 : 0); }

// Both counts come before the records, and the folders before the values; this order has to match
// what the load reads. The id is written twice, once narrow and once wide.
Bytes FolderWithProps(const std::string& kind, const std::string& id, const Bytes& props,
                      const std::vector<Bytes>& folders, const std::vector<Bytes>& values) {
  Bytes b;
  PutA(&b, kind);
  PutA(&b, id);
  PutW(&b, id);
  PutA(&b, "NoneTab");
  PutI32(&b, 1);
  PutI32(&b, 1);
  PutW(&b, "help");
  PutA(&b, "");
  PutA(&b, props);
  PutI32(&b, static_cast<int32_t>(folders.size()));
  PutI32(&b, static_cast<int32_t>(values.size()));
  for (const Bytes& f : folders) PutA(&b, f);
  for (const Bytes& v : values) PutA(&b, v);
  return b;
}

Bytes BinaryValue(const std::string& id, const Bytes& v) {
  Bytes p;
  PutW(&p, "");
  PutI32(&p, 1);
  PutA(&p, v);
  PutA(&p, "");
  PutA(&p, "");
  return ValueRecord("binary", id, p);
}

// Built from the inside out, because a folder record contains the finished records of its
// children: the identification, then the receiver, the devices folder and the root.
Bytes ReceiverBlob(const Bytes& edid, const std::string& outputDevice) {
  Bytes idProps, deviceProps;
  PutI32(&idProps, 2);
  PutA(&idProps, "edid");
  PutBool(&idProps, false);
  PutBool(&idProps, false);
  PutI32(&deviceProps, 1);
  PutA(&deviceProps, "receiver");
  const Bytes ident = FolderWithProps("id", "RECEIVERID000001", idProps, {},
                                      {BinaryValue("edid", edid), StringValue("outputDevice", outputDevice)});
  const Bytes receiver = FolderWithProps("device", "RECEIVER00000001", deviceProps, {ident}, {});
  const Bytes devices = FolderWithProps("folder", "devices", {}, {receiver}, {});
  return BlobOf(5, FolderWithProps("folder", "root", {}, {devices}, {}));
}

TEST_F(DisplaysApiTest, ReceiverReportsTheDeviceBehindIt) {
  const Bytes lg = Fixture("edid02.bin");
  ASSERT_GE(Connect({lg}), 1u);
  struct Case {
    std::string outputDevice;
    std::string expected;
  };
  const Case cases[] = {
      {"0123456789ABCDEF", "0123456789ABCDEF"},
      // Longer than any generated identifier: not written beyond the 17 bytes a host
      // provides; false and an empty string.
      {"a free text naming the projector", ""},
      {"", "<none>"},
  };
  for (const Case& c : cases) {
    WriteFileBytes(SettingsFile(), ReceiverBlob(lg, c.outputDevice));
    orlHandle h = Open(monitors_[0]);
    EXPECT_EQ(DeviceFolder(h, 0).first, "RECEIVER00000001");  // recognised: no new device
    EXPECT_EQ(DeviceFolder(h, 1).first, "<none>");
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    const orlBool ok = orlSettings_GetMonitorDeviceId(h, buffer);
    const std::string got = ok ? std::string(buffer) : (buffer[0] == '\0' ? "" : "<none>");
    EXPECT_EQ(got, c.expected) << c.outputDevice;
    // 16 characters and the terminator fill bytes 0 to 16, so from byte 17 on the fill must be
    // intact in every case.
    for (size_t i = 17; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 'x') << c.outputDevice;
    orlSettings_Final(&h);
  }
}

}  // namespace
}  // namespace orltest
