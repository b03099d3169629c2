// Identifying a monitor: its adapter output, its monitor device and its registry EDID
// in both device-id forms.
#include <gtest/gtest.h>

#include "displays/monitor_identity.h"
#include "tests/displays/edid_builder.h"
#include "tests/displays/fake_display_env.h"

namespace orl {
namespace {

using namespace orltest;

// Follows a monitor handle to its identity: the handle gives the GDI output name, the name gives
// the adapter and its monitor devices, and the chosen device's id leads to the EDID in the
// registry. The first tests check that path through IdentifyMonitor, including the choice between
// several monitor devices and the failures. The last two call ReadRegistryEdid directly, once for
// each form of device id, with registry values written by hand.
class MonitorIdentityTest : public ::testing::Test {
 protected:
  FakeDisplayEnv env_;
  ScopedEnv scoped_{&env_};
};

TEST_F(MonitorIdentityTest, AdapterMonitorAndEdid) {
  const Bytes edid = BaseBlock(BaseFields{});
  FakeOutput& o = env_.AddMonitor(2, "DEL413C", edid, u"PCI\\VEN_10DE&DEV_1B80");
  // The blanks and the tab around both names must be gone in the result.
  o.adapterString = u"  NVIDIA GeForce  ";
  o.monitors[0].name = u" Generic PnP Monitor\t";
  env_.AddMonitor(1, "XYZ0001", {});  // another output first in the adapter list
  // Puts DISPLAY1 first, so the adapter has to be found by its name; taking the first one would
  // give the wrong output.
  std::swap(env_.outputs[0], env_.outputs[1]);

  MonitorIdentity id;
  ASSERT_TRUE(IdentifyMonitor(env_.outputs[1].handle, &id));
  EXPECT_EQ(id.gdiDeviceName, u"\\\\.\\DISPLAY2");
  EXPECT_EQ(id.adapterName, u"NVIDIA GeForce");
  EXPECT_EQ(id.adapterDeviceId, u"PCI\\VEN_10DE&DEV_1B80");
  EXPECT_EQ(id.monitorName, u"Generic PnP Monitor");
  EXPECT_EQ(id.monitorDeviceId, env_.outputs[1].monitors[0].deviceId);
  EXPECT_EQ(id.edid, edid);
  EXPECT_EQ(id.edidName, u"Dell U2518D");
}

TEST_F(MonitorIdentityTest, AttachedMonitorsComeFirst) {
  FakeOutput& o = env_.AddMonitor(1, "DEL413C", {});
  // Flag 0x1 is active and 0x2 attached. The wanted entry comes last, so neither the first device
  // nor the first active one will do.
  o.monitors = {{u"inactive", u"id0", 0x2}, {u"active detached", u"id1", 0x1}, {u"active attached", u"id2", 0x3}};
  MonitorIdentity id;
  ASSERT_TRUE(IdentifyMonitor(o.handle, &id));
  EXPECT_EQ(id.monitorName, u"active attached");
  // With no monitor attached, the first active one.
  env_.outputs[0].monitors = {{u"off", u"id0", 0x0}, {u"active", u"id1", 0x1}};
  ASSERT_TRUE(IdentifyMonitor(o.handle, &id));
  EXPECT_EQ(id.monitorName, u"active");
  // Attached but none active: no monitor device.
  env_.outputs[0].monitors = {{u"attached", u"id0", 0x2}, {u"active", u"id1", 0x1}};
  // The second device is active, yet it isn't used: once a monitor is attached, detached ones are
  // no longer considered.
  EXPECT_FALSE(IdentifyMonitor(o.handle, &id));
}

TEST_F(MonitorIdentityTest, UnknownMonitorOrAdapter) {
  FakeOutput& o = env_.AddMonitor(1, "DEL413C", BaseBlock(BaseFields{}));
  MonitorIdentity id;
  // AddMonitor gave its output the handle 0x101, so 0x5 belongs to no monitor.
  EXPECT_FALSE(IdentifyMonitor(reinterpret_cast<MonitorHandle>(0x5), &id));
  env_.outputs[0].gdiName = u"\\\\.\\DISPLAY7";  // the monitor names an output no adapter has
  o.listed = true;
  MonitorIdentity none;
  EXPECT_FALSE(IdentifyDisplayOutput(u"\\\\.\\DISPLAY1", &none));
  EXPECT_TRUE(none.edid.empty());
}

TEST_F(MonitorIdentityTest, RegistryEdidOfTheInterfacePathForm) {
  // The key comes from the path used below: the parts between the # signs become subkeys, and the
  // class id at the end is dropped. The path has "display" in lower case, which must not matter.
  const WideString key = u"System\\CurrentControlSet\\Enum\\Display\\DEL413C\\4&1a&0&UID1\\Device Parameters";
  const Bytes base = BaseBlock(BaseFields{}), cta = CtaBlock({});
  struct Case {
    const char* what;
    Bytes value;
    Bytes edid;
  };
  // A value must hold at least 128 bytes, then loses a partial block and trailing blocks of all 00
  // or all FF. The first block is exempt: 256 zero bytes shrink to 128, not to nothing. The last
  // row has 4224 bytes and is refused as a whole instead of being cut.
  const Case cases[] = {
      {"base block", base, base},
      {"with extension", base + cta, base + cta},
      {"cut to whole blocks", base + cta + "xyz", base + cta},
      {"empty blocks dropped", base + cta + Bytes(128, '\0') + Bytes(128, '\xFF'), base + cta},
      {"an empty base block stays", Bytes(256, '\0'), Bytes(128, '\0')},
      {"short", base.substr(0, 127), ""},
      {"larger than the read buffer", base + Bytes(4096, 'x'), ""},
  };
  for (const Case& c : cases) {
    env_.machine[key][u"EDID"] = c.value;
    // The preset text shows that a failed read empties the output instead of leaving old data in
    // it.
    Bytes edid = "untouched";
    EXPECT_EQ(ReadRegistryEdid(u"\\\\?\\display#DEL413C#4&1a&0&UID1#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}", &edid),
              !c.edid.empty())
        << c.what;
    EXPECT_EQ(edid, c.edid) << c.what;
  }
}

TEST_F(MonitorIdentityTest, RegistryEdidOfTheOlderForm) {
  const WideString key = u"System\\CurrentControlSet\\Enum\\Display\\DEL413C";
  BaseFields first, second;
  second.serial = 2;
  // The class id is in capitals here and in small letters in the requests, so the driver key has
  // to match without regard to case.
  env_.machine[key + u"\\1&a"][u"Driver"] = RegistryString(u"{4D36E96E-E325-11CE-BFC1-08002BE10318}\\0001");
  env_.machine[key + u"\\1&a\\Device Parameters"][u"EDID"] = BaseBlock(first);
  env_.machine[key + u"\\2&b"][u"Driver"] = RegistryString(u"{4d36e96e-e325-11ce-bfc1-08002be10318}\\0002");
  env_.machine[key + u"\\2&b\\Device Parameters"][u"EDID"] = BaseBlock(second);
  // Has the same driver key as 1&a but another EDID. The fake lists subkeys in sorted order, so
  // this instance is read last.
  env_.machine[key + u"\\3&c"][u"Driver"] = RegistryString(u"{4d36e96e-e325-11ce-bfc1-08002be10318}\\0001");
  env_.machine[key + u"\\3&c\\Device Parameters"][u"EDID"] = BaseBlock(second);

  Bytes edid;
  // Two instances carry the driver key of 0001: the last one read decides.
  ASSERT_TRUE(ReadRegistryEdid(u"MONITOR\\DEL413C\\{4d36e96e-e325-11ce-bfc1-08002be10318}\\0001", &edid));
  EXPECT_EQ(edid, BaseBlock(second));
  // Removes the EDID but keeps the Driver value, so 3&c still matches. It must not wipe out the
  // EDID found under 1&a.
  env_.machine.erase(key + u"\\3&c\\Device Parameters");
  ASSERT_TRUE(ReadRegistryEdid(u"monitor\\DEL413C\\{4d36e96e-e325-11ce-bfc1-08002be10318}\\0001", &edid));
  EXPECT_EQ(edid, BaseBlock(first));
  // The model exists, but none of its instances has this driver key.
  EXPECT_FALSE(ReadRegistryEdid(u"MONITOR\\DEL413C\\{4d36e96e-e325-11ce-bfc1-08002be10318}\\0009", &edid));
  // The id has four parts like the older form, but it doesn't start with MONITOR.
  EXPECT_FALSE(ReadRegistryEdid(u"USB\\DEL413C\\x\\0001", &edid));
  EXPECT_FALSE(ReadRegistryEdid(u"", &edid));
}

}  // namespace
}  // namespace orl
