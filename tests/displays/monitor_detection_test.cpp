// Monitor detection: new devices, the exact and the similar pass, changed EDIDs,
// identical monitors, full EDIDs fetched once, and monitors without an EDID.
#include <gtest/gtest.h>

#include "displays/monitor_detection.h"
#include "displays/render_target.h"
#include "displays/vendors/nvapi.h"
#include "settings/appliance_mode.h"
#include "tests/displays/device_tree.h"
#include "tests/displays/edid_builder.h"
#include "tests/displays/fake_display_env.h"
#include "tests/fakes/dll/fake_nvapi.h"

namespace orl {
namespace {

using namespace orltest;

// Runs EnumerateMonitors on a settings tree and checks which device folders and identifications it
// leaves there. The fake env supplies outputs and registry EDIDs, and a fake NVAPI library
// supplies full EDIDs for outputs on an adapter with VEN_10DE. Many tests detect twice, because
// the second run has to recognise what the first one stored instead of adding it again. The NVAPI
// state outlives a test, so it is reset on both sides of each one.
class MonitorDetectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetNvapiForTesting();
    fakenvapi::State() = fakenvapi::Knobs();
    // Registers the fake under the library's real file name, so the code under test loads it
    // through OpenLibrary as it would the driver's.
    env_.libraries[u"nvapi64.dll"] = {{"nvapi_QueryInterface", reinterpret_cast<void*>(&fakenvapi::QueryInterface)}};
  }
  void TearDown() override { ResetNvapiForTesting(); }

  Ref<IFolder> Device(int i) { return Devices(root_)->GetFolder(i); }
  int32_t DeviceCount() { return Devices(root_)->FolderCount(); }

  FakeDisplayEnv env_;
  ScopedEnv scoped_{&env_};
  // Each test starts from a tree without devices, so the counts below are those of its own
  // detections.
  Ref<IFolder> root_ = TreeWithDevices();
};

// Equal arguments give equal bytes, so a second call can serve as the expected value. The serial
// is what makes two monitors of this model differ.
Bytes Dell(uint32_t serial = 1, uint8_t extensions = 0) {
  BaseFields f;
  f.serial = serial;
  f.extensions = extensions;
  return BaseBlock(f);
}

TEST_F(MonitorDetectionTest, NewMonitorGetsADeviceNamedFromItsEdid) {
  env_.AddMonitor(1, "DEL413C", Dell());
  EnumerateMonitors(root_.get());
  ASSERT_EQ(DeviceCount(), 1);
  Ref<IFolder> d = Device(0);
  EXPECT_EQ(d->GetName(), u"Dell U2518D");
  EXPECT_EQ(As<IDevice>(d)->GetDeviceType(), "unknown");
  // One identification and six other folders. A second identification makes it 8, so the count
  // shows whether a detection added one.
  EXPECT_EQ(d->FolderCount(), 7);
  EXPECT_EQ(Ident(d, 0)->IdType(), "edid");
  EXPECT_TRUE(Ident(d, 0)->GetActive());
  EXPECT_EQ(EdidOf(d->GetFolder(0)), Dell());

  // The next detection clears the flag and finds the same identification again.
  EnumerateMonitors(root_.get());
  ASSERT_EQ(DeviceCount(), 1);
  EXPECT_EQ(d->FolderCount(), 7);
  EXPECT_TRUE(Ident(d, 0)->GetActive());
  // Removes the output but leaves its EDID in the registry: a stored EDID alone must not make the
  // monitor active.
  env_.outputs.clear();
  EnumerateMonitors(root_.get());
  EXPECT_FALSE(Ident(d, 0)->GetActive());
}

TEST_F(MonitorDetectionTest, MonitorsWithoutEdid) {
  FakeOutput& named = env_.AddMonitor(1, "Default_Monitor", {});
  named.monitors[0].name = u"Generic PnP Monitor";
  FakeOutput& bare = env_.AddMonitor(2, "Default_Monitor", {});
  // A name of blanks counts as no name, so the device becomes "Unnamed".
  bare.monitors[0].name = u"  ";
  EnumerateMonitors(root_.get());
  ASSERT_EQ(DeviceCount(), 2);
  EXPECT_EQ(Device(0)->GetName(), u"Generic PnP Monitor");
  EXPECT_EQ(Device(1)->GetName(), u"Unnamed");
  // Without an EDID the identification has type "id" and stores the monitor name and the device id
  // instead.
  EXPECT_EQ(Ident(Device(0), 0)->IdType(), "id");
  EXPECT_EQ(TextOf(Device(0)->GetFolder(0), "monitorName"), u"Generic PnP Monitor");
  EXPECT_EQ(TextOf(Device(0)->GetFolder(0), "deviceId"), env_.outputs[0].monitors[0].deviceId);
  EXPECT_TRUE(Ident(Device(1), 0)->GetActive());
  EnumerateMonitors(root_.get());
  EXPECT_EQ(DeviceCount(), 2);  // recognised by name and device id
}

TEST_F(MonitorDetectionTest, SameModelTwiceAndByteIdenticalTwins) {
  env_.AddMonitor(1, "DEL413C", Dell(1));
  env_.AddMonitor(2, "DEL413C", Dell(2));
  EnumerateMonitors(root_.get());
  ASSERT_EQ(DeviceCount(), 2);
  EXPECT_EQ(Device(0)->GetName(), u"Dell U2518D");
  // The serials differ, so there are two devices; the second gets a number because the name is
  // taken.
  EXPECT_EQ(Device(1)->GetName(), u"Dell U2518D (1)");

  // A fresh tree keeps the two devices from above out of the count.
  Ref<IFolder> twins = TreeWithDevices();
  env_.outputs.clear();
  env_.AddMonitor(1, "DEL413C", Dell(7));
  env_.AddMonitor(2, "DEL413C", Dell(7));
  EnumerateMonitors(twins.get());
  // Nothing in the EDIDs tells the twins apart, so both outputs end at one device with one
  // identification.
  ASSERT_EQ(Devices(twins)->FolderCount(), 1);
  EXPECT_EQ(Devices(twins)->GetFolder(0)->FolderCount(), 7);
}

TEST_F(MonitorDetectionTest, ChangedEdidAddsAnIdentificationThatKeepsTheOutputDevice) {
  env_.AddMonitor(1, "DEL413C", Dell());
  EnumerateMonitors(root_.get());
  Ref<IFolder> d = Device(0);
  // Set by hand on the first identification, to see below that the new one takes it over.
  SetText(d->GetFolder(0), "outputDevice", u"RECEIVER1");

  // The same monitor with HDR switched on: an extension block and other timings.
  Bytes hdr = Dell() + CtaBlock({HdrStaticMetadata(true)});
  // The base block has to announce the appended block, otherwise the EDID would claim to have no
  // extension.
  hdr[126] = 1;
  hdr[74] = 0x55;  // inside a detailed timing
  env_.outputs.clear();
  // The same number and hardware id give the same registry key, so the new EDID replaces the old
  // value.
  env_.AddMonitor(1, "DEL413C", hdr);
  EnumerateMonitors(root_.get());
  ASSERT_EQ(DeviceCount(), 1);
  ASSERT_EQ(d->FolderCount(), 8);
  EXPECT_EQ(d->GetFolder(0)->GetName(), u"identification 1");
  EXPECT_EQ(d->GetFolder(1)->GetName(), u"identification 2");
  // The bytes no longer match the stored ones, but the monitor is similar enough to stay with its
  // device. The old identification remains, inactive, beside the new active one.
  EXPECT_FALSE(Ident(d, 0)->GetActive());
  EXPECT_TRUE(Ident(d, 1)->GetActive());
  EXPECT_EQ(EdidOf(d->GetFolder(1)), hdr);
  EXPECT_EQ(TextOf(d->GetFolder(1), "outputDevice"), u"RECEIVER1");

  // Both inputs are known from now on.
  EnumerateMonitors(root_.get());
  EXPECT_EQ(d->FolderCount(), 8);
  EXPECT_TRUE(Ident(d, 1)->GetActive());
}

TEST_F(MonitorDetectionTest, FullRegistryEdidMatchesExactly) {
  // One extension is announced and one is present, 256 bytes in all, so the registry value is
  // already complete.
  const Bytes full = Dell(1, 1) + CtaBlock({HdmiVendorBlock(0x20)});
  env_.AddMonitor(1, "DEL413C", full, u"PCI\\VEN_10DE&DEV_1B80");
  EnumerateMonitors(root_.get());
  EnumerateMonitors(root_.get());
  ASSERT_EQ(DeviceCount(), 1);
  EXPECT_EQ(Device(0)->FolderCount(), 7);  // one identification, found by the exact pass
  EXPECT_TRUE(Ident(Device(0), 0)->GetActive());
  // The adapter is one for which the fake library would answer, so zero calls means the full EDID
  // was recognised, not that there was no vendor to ask.
  EXPECT_EQ(fakenvapi::State().edidCalls, 0);  // nothing to fetch
  // The same rule makes it the render target.
  EXPECT_EQ(SelectRenderTarget(root_.get(), env_.outputs[0].handle), Device(0)->GetFolder(0)->GetID());
}

TEST_F(MonitorDetectionTest, BaseBlockOnlyFetchesTheFullEdidOnce) {
  uint8_t vendor[fakevendor::kEdidSize];
  fakevendor::FillEdid(vendor);
  const Bytes full(reinterpret_cast<const char*>(vendor), sizeof vendor);
  // The registry gets just the first 128 bytes; the rest can come from the fake NVAPI alone.
  env_.AddMonitor(1, "ORL5A17", full.substr(0, 128), u"PCI\\VEN_10DE&DEV_1B80");
  EnumerateMonitors(root_.get());
  ASSERT_EQ(DeviceCount(), 1);
  EXPECT_EQ(Device(0)->GetName(), u"ORL Vendor Panel");
  // The full EDID is stored, not the shorter registry value.
  EXPECT_EQ(EdidOf(Device(0)->GetFolder(0)), full);
  const int calls = fakenvapi::State().edidCalls;
  EXPECT_EQ(calls, 2);

  EnumerateMonitors(root_.get());
  EXPECT_EQ(DeviceCount(), 1);
  EXPECT_EQ(Device(0)->FolderCount(), 7);
  EXPECT_TRUE(Ident(Device(0), 0)->GetActive());
  // The registry still gives 128 bytes, so this run has to match them against the longer stored
  // value without asking the vendor again.
  EXPECT_EQ(fakenvapi::State().edidCalls, calls);  // the stored value already is the full EDID
}

TEST_F(MonitorDetectionTest, StoredBaseBlockGainsTheFullEdid) {
  uint8_t vendor[fakevendor::kEdidSize];
  fakevendor::FillEdid(vendor);
  const Bytes full(reinterpret_cast<const char*>(vendor), sizeof vendor);
  // Stands for a device that was stored when just the base block was known.
  Ref<IFolder> d = AddEdidDevice(root_, "D", u"Panel", full.substr(0, 128));
  env_.AddMonitor(1, "ORL5A17", full.substr(0, 128), u"PCI\\VEN_10DE&DEV_1B80");
  EnumerateMonitors(root_.get());
  EXPECT_EQ(DeviceCount(), 1);
  // The stored value is replaced in place; the device count of 1 shows that no second device was
  // made.
  EXPECT_EQ(EdidOf(d->GetFolder(0)), full);
  // Without a vendor that answers, the stored base block stays.
  Ref<IFolder> other = TreeWithDevices();
  Ref<IFolder> e = AddEdidDevice(other, "E", u"Panel", full.substr(0, 128));
  // The registry EDID stays as it was; only the adapter changes, to one for which no vendor
  // library answers.
  env_.outputs[0].adapterId = u"PCI\\VEN_0000";
  EnumerateMonitors(other.get());
  EXPECT_EQ(EdidOf(e->GetFolder(0)), full.substr(0, 128));
  EXPECT_TRUE(Ident(e, 0)->GetActive());
}

TEST_F(MonitorDetectionTest, SkipsWhatCannotBeIdentified) {
  FakeOutput& o = env_.AddMonitor(1, "DEL413C", Dell());
  o.monitors[0].stateFlags = 0;  // no active monitor device on the output
  env_.AddMonitor(2, "DEL413C", Dell(2));
  EnumerateMonitors(root_.get());
  ASSERT_EQ(DeviceCount(), 1);
  // The single device must come from output 2: a skipped output doesn't end the loop over the
  // others.
  EXPECT_EQ(EdidOf(Device(0)->GetFolder(0)), Dell(2));

  // A tree without a devices folder is left as it is; detection doesn't create the folder.
  Ref<IFolder> noDevices = PlainFolder("root", u"root");
  EnumerateMonitors(noDevices.get());
  EXPECT_EQ(noDevices->FolderCount(), 0);
}

TEST_F(MonitorDetectionTest, NothingInApplianceMode) {
  env_.AddMonitor(1, "DEL413C", Dell());
  Ref<IFolder> d = AddEdidDevice(root_, "D", u"Dell", Dell());
  Ident(d, 0)->SetActive(true);
  SetApplianceModeForTesting(true);
  Ref<IFolder> empty = TreeWithDevices();
  EnumerateMonitors(empty.get());
  // The switch is not part of the fixture, so it is turned off again before the check and can't
  // reach the next test.
  SetApplianceModeForTesting(false);
  EXPECT_EQ(Devices(empty)->FolderCount(), 0);
}

}  // namespace
}  // namespace orl
