// The full-EDID path end to end in the Windows build: the system's display enumeration
// (Wine reports one monitor), LoadLibraryW of the fake nvapi64.dll and atiadlxx.dll
// beside the test program, and their 256-byte EDID. The adapter's PnP id is handed in,
// since the adapter Wine reports names no vendor.
#include <gtest/gtest.h>

#include "displays/full_edid.h"
#include "displays/vendors/adl.h"
#include "displays/vendors/nvapi.h"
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

}  // namespace
}  // namespace orl
