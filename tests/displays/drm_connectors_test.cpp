// The POSIX display enumeration over a fake DRM tree with two monitors: what the
// adapters and monitors look like, and that the engine finds their EDIDs where it
// looks on Windows.
#include <gtest/gtest.h>

#include "displays/monitor_identity.h"
#include "tests/displays/edid_builder.h"
#include "tests/fakes/drm_tree.h"

namespace orl {
namespace {

using namespace orltest;

class DrmConnectorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Env::Default()->PathSeparator() != u'/') GTEST_SKIP() << "DRM connectors exist on POSIX systems only";
  }
};

TEST_F(DrmConnectorsTest, TwoMonitorsWithTheirEdids) {
  FakeDrmTree drm;
  drm.AddCard("card0", "0x10de", "0x1b80", "nvidia");
  BaseFields dell;
  const Bytes dellEdid = BaseBlock(dell) ;
  BaseFields benq;
  benq.letters = "BNQ";
  benq.product = 0x7923;
  benq.texts = {{kProductName, "EW2420"}};
  const Bytes benqEdid = BaseBlock(benq) + CtaBlock({});
  drm.AddConnector("card0-DP-1", true, dellEdid, "2560x1440");
  drm.AddConnector("card0-HDMI-A-1", true, benqEdid);
  drm.AddConnector("card0-HDMI-A-2", false, "");
  drm.AddConnector("card0-eDP-1", true, "", "");  // connected, sends no EDID

  Env* env = Env::Default();
  const std::vector<MonitorInfo> monitors = env->EnumMonitors();
  ASSERT_EQ(monitors.size(), 3u);
  EXPECT_EQ(monitors[0].right, 2560);
  EXPECT_EQ(monitors[0].bottom, 1440);
  EXPECT_NE(monitors[0].handle, monitors[1].handle);

  DisplayDevice adapter;
  ASSERT_TRUE(env->EnumDisplayDevice(u"", 0, false, &adapter));
  EXPECT_EQ(adapter.deviceName, monitors[0].deviceName);
  EXPECT_EQ(adapter.deviceId, u"PCI\\VEN_10DE&DEV_1B80");
  EXPECT_EQ(adapter.deviceString, u"nvidia");
  EXPECT_FALSE(env->EnumDisplayDevice(u"", 3, false, &adapter));

  MonitorIdentity a, b, c;
  ASSERT_TRUE(IdentifyMonitor(monitors[0].handle, &a));
  ASSERT_TRUE(IdentifyMonitor(monitors[1].handle, &b));
  ASSERT_TRUE(IdentifyMonitor(monitors[2].handle, &c));
  EXPECT_EQ(a.adapterDeviceId, u"PCI\\VEN_10DE&DEV_1B80");
  EXPECT_EQ(a.monitorName, u"DP-1");
  EXPECT_EQ(a.monitorDeviceId, u"\\\\?\\DISPLAY#DEL413C#card0-DP-1#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}");
  EXPECT_EQ(a.edid, dellEdid);
  EXPECT_EQ(a.edidName, u"Dell U2518D");
  EXPECT_EQ(b.edid, benqEdid);
  EXPECT_EQ(b.edidName, u"BenQ EW2420");
  EXPECT_EQ(c.edid, "");
  EXPECT_EQ(c.monitorDeviceId, u"\\\\?\\DISPLAY#Default_Monitor#card0-eDP-1#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}");

  // The older device-id form reaches the same EDID.
  DisplayDevice monitor;
  ASSERT_TRUE(env->EnumDisplayDevice(monitors[1].deviceName, 0, false, &monitor));
  Bytes edid;
  ASSERT_TRUE(ReadRegistryEdid(monitor.deviceId, &edid));
  EXPECT_EQ(edid, benqEdid);

  // A monitor unplugged since: its EDID goes, the numbering of the others stays.
  drm.AddConnector("card0-DP-1", false, "");
  const std::vector<MonitorInfo> after = env->EnumMonitors();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].handle, monitors[1].handle);
  EXPECT_EQ(after[0].deviceName, monitors[1].deviceName);
}

}  // namespace
}  // namespace orl
