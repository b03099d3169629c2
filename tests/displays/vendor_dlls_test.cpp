// The full-EDID path end to end in the Windows build: the system's display enumeration
// (Wine reports one monitor), LoadLibraryW of the fake nvapi64.dll and atiadlxx.dll
// beside the test program, and their 256-byte EDID. The adapter's PnP id is handed in,
// since the adapter Wine reports names no vendor.
#include <gtest/gtest.h>

#include "displays/full_edid.h"
#include "displays/monitor_detection.h"
#include "displays/vendors/adl.h"
#include "displays/vendors/nvapi.h"
#include "platform/env_wrapper.h"
#include "tests/displays/device_tree.h"
#include "tests/fakes/dll/fake_vendor_edid.h"

namespace orl {
namespace {

class VendorDllsTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef ORL_FAKE_VENDOR_DLLS
    GTEST_SKIP() << "the fake vendor DLLs are built for Windows only";
#endif
    monitors_ = Env::Default()->EnumMonitors();
    ASSERT_FALSE(monitors_.empty());
    uint8_t edid[fakevendor::kEdidSize];
    fakevendor::FillEdid(edid);
    full_.assign(reinterpret_cast<const char*>(edid), sizeof edid);
  }

  std::vector<MonitorInfo> monitors_;
  Bytes full_;
};

TEST_F(VendorDllsTest, NvapiAndAdlGiveTheFullEdid) {
  const Bytes base = full_.substr(0, 128);
  const MonitorHandle monitor = monitors_[0].handle;
  EXPECT_EQ(monitors_[0].deviceName, u"\\\\.\\DISPLAY1");
  EXPECT_EQ(FetchFullEdid(monitor, u"PCI\\VEN_10DE&DEV_1B80", base), full_);
  EXPECT_EQ(FetchFullEdid(monitor, u"PCI\\VEN_1002&DEV_67DF", base), full_);
  // No Intel automation server is registered: the registry copy stays.
  EXPECT_EQ(FetchFullEdid(monitor, u"PCI\\VEN_8086&DEV_3E92", base), base);
  EXPECT_EQ(NvapiReadEdid("\\\\.\\DISPLAY1"), full_);
  EXPECT_EQ(AdlReadEdids({"\\\\.\\DISPLAY1", "\\\\.\\DISPLAY5"}), (std::vector<Bytes>{full_, ""}));
}

// The system's display enumeration, but an adapter of the given PCI vendor.
class VendorAdapterEnv : public EnvWrapper {
 public:
  explicit VendorAdapterEnv(const char16_t* adapterId) : adapterId_(adapterId) {}
  bool EnumDisplayDevice(const WideString& parent, uint32_t index, bool interfaceName, DisplayDevice* out) override {
    if (!EnvWrapper::EnumDisplayDevice(parent, index, interfaceName, out)) return false;
    if (parent.empty()) out->deviceId = adapterId_;
    return true;
  }

 private:
  WideString adapterId_;
};

TEST_F(VendorDllsTest, DetectionStoresTheFullEdidOfAMonitorWhoseRegistryHoldsItsBaseBlock) {
  // The registry holds the base block only, as some drivers keep it.
  DisplayDevice adapter, monitor;
  ASSERT_TRUE(Env::Default()->EnumDisplayDevice(u"", 0, false, &adapter));
  ASSERT_TRUE(Env::Default()->EnumDisplayDevice(adapter.deviceName, 0, true, &monitor));
  const size_t a = monitor.deviceId.find(u'#'), b = monitor.deviceId.find(u'#', a + 1),
               c = monitor.deviceId.find(u'#', b + 1);
  ASSERT_NE(c, WideString::npos);
  const WideString key = u"System\\CurrentControlSet\\Enum\\Display\\" + monitor.deviceId.substr(a + 1, b - a - 1) +
                         u"\\" + monitor.deviceId.substr(b + 1, c - b - 1) + u"\\Device Parameters";
  ASSERT_TRUE(Env::Default()->RegWriteValue(RegistryHive::LocalMachine, key, u"EDID", RegistryType::Binary,
                                            full_.substr(0, 128)));
  for (const char16_t* vendor : {u"PCI\\VEN_10DE&DEV_1B80", u"PCI\\VEN_1002&DEV_67DF"}) {
    VendorAdapterEnv env(vendor);
    ScopedEnv scoped(&env);
    Ref<IFolder> root = orltest::TreeWithDevices();
    EnumerateMonitors(root.get());
    Ref<IFolder> devices = orltest::Devices(root);
    ASSERT_EQ(devices->FolderCount(), 1);
    EXPECT_EQ(devices->GetFolder(0)->GetName(), u"ORL Vendor Panel");
    EXPECT_EQ(orltest::EdidOf(devices->GetFolder(0)->GetFolder(0)), full_);
  }
  Env::Default()->RegRemoveValue(RegistryHive::LocalMachine, key, u"EDID");
}

}  // namespace
}  // namespace orl
