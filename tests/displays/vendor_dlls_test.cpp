// The full-EDID path end to end in the Windows build: the system's display enumeration
// (Wine reports one monitor), the fake nvapi64.dll and atiadlxx.dll loaded from the
// system folder (the test puts them into the Wine prefix's), and their 256-byte EDID.
// The adapter's PnP id is handed in, since the adapter Wine reports names no vendor.
//
// And the libraries that must not be loaded: the vendor names planted in the current
// folder, each leaving a trace when its DllMain runs. That test needs a process in which
// no vendor library was loaded yet, so it runs only as a ctest entry of its own.
#include <gtest/gtest.h>

#include <filesystem>

#include "displays/full_edid.h"
#include "displays/monitor_detection.h"
#include "displays/vendors/adl.h"
#include "displays/vendors/nvapi.h"
#include "platform/env_wrapper.h"
#include "tests/displays/device_tree.h"
#include "tests/fakes/dll/fake_vendor_edid.h"

namespace orl {
namespace {

namespace fs = std::filesystem;

const char* const kVendorNames[] = {"nvapi64.dll", "atiadlxx.dll", "atiadlxy.dll"};

// A folder of the build beside the test program ("fake-vendor-dlls", "planted-dlls").
fs::path BuildFolder(const char* name) {
  return fs::path(Env::Default()->HostExecutablePath()).parent_path() / name;
}

fs::path SystemFolder() { return fs::path(Env::Default()->GetEnvVar("SystemRoot")) / "system32"; }

class VendorDllsTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef ORL_FAKE_VENDOR_DLLS
    GTEST_SKIP() << "the fake vendor DLLs are built for Windows only";
#endif
    // Into the system folder, the only place vendor libraries come from. The prefix is
    // this run's own; a file there is replaced by unlinking it first, since the
    // prefix's files are links to those of the shared base prefix.
    // Once per process: a loaded library cannot be replaced.
    static bool installed = false;
    for (const char* name : {"nvapi64.dll", "atiadlxx.dll"}) {
      if (installed) break;
      std::error_code ec;
      fs::remove(SystemFolder() / name, ec);
      fs::copy_file(BuildFolder("fake-vendor-dlls") / name, SystemFolder() / name, ec);
      ASSERT_FALSE(ec) << "cannot install " << name << ": " << ec.message();
    }
    installed = true;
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

TEST(PlantedVendorDlls, LibrariesWithTheVendorNamesInTheCurrentFolderAreNeverLoaded) {
#ifndef ORL_FAKE_VENDOR_DLLS
  GTEST_SKIP() << "the planted DLLs are built for Windows only";
#endif
  if (Env::Default()->GetEnvVar("ORL_PLANTED_DLLS_RUN").empty())
    GTEST_SKIP() << "needs a process without vendor libraries: runs as ctest displays_planted_dlls";
  for (const char* name : kVendorNames) ASSERT_FALSE(fs::exists(SystemFolder() / name)) << name;
  const fs::path folder = fs::temp_directory_path() / ("orl-planted-" + std::to_string(Env::Default()->Random()));
  ASSERT_TRUE(fs::create_directories(folder));
  for (const char* name : kVendorNames) fs::copy_file(BuildFolder("planted-dlls") / name, folder / name);
  const fs::path before = fs::current_path();
  fs::current_path(folder);

  const std::vector<MonitorInfo> monitors = Env::Default()->EnumMonitors();
  ASSERT_FALSE(monitors.empty());
  const Bytes base(128, '\x11');
  for (const char16_t* adapter : {u"PCI\\VEN_10DE&DEV_1B80", u"PCI\\VEN_1002&DEV_67DF"})
    EXPECT_EQ(FetchFullEdid(monitors[0].handle, adapter, base), base);
  EXPECT_EQ(NvapiReadEdid("\\\\.\\DISPLAY1"), "");
  EXPECT_EQ(AdlReadEdids({"\\\\.\\DISPLAY1"}), std::vector<Bytes>{""});
  for (const char* name : kVendorNames)
    EXPECT_FALSE(fs::exists(folder / (std::string(name) + ".ran"))) << name << " was loaded from the current folder";

  // The trace works: loaded by its full path, the planted library leaves it.
  {
    std::unique_ptr<DynamicLibrary> lib = Env::Default()->OpenLibrary((folder / "nvapi64.dll").u16string());
    ASSERT_NE(lib, nullptr);
  }
  EXPECT_TRUE(fs::exists(folder / "nvapi64.dll.ran"));
  fs::current_path(before);
  std::error_code ec;
  fs::remove_all(folder, ec);
}

}  // namespace
}  // namespace orl
