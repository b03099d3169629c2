// Render-target selection and what the monitor queries answer for the current display.
#include <gtest/gtest.h>

#include "displays/edid.h"
#include "displays/monitor_detection.h"
#include "displays/render_target.h"
#include "settings/appliance_mode.h"
#include "tests/displays/device_tree.h"
#include "tests/displays/edid_builder.h"
#include "tests/displays/fake_display_env.h"

namespace orl {
namespace {

using namespace orltest;

// Builds EDID byte strings, places them in fake monitors and in a device tree, and checks how the
// two are matched. SelectRenderTarget flags the identification folders that fit the monitor and
// returns an identification ID. The tests pass such an ID to CurrentDisplayEdid and
// CurrentDisplayDeviceId, which answer from the same tree.
Bytes Sdr(uint32_t serial = 1) {
  BaseFields f;
  f.serial = serial;
  return BaseBlock(f);
}

// The extension count of 1 has to agree with the single CTA block appended here. It also makes the
// base block differ from Sdr() with the same serial, so neither blob is a prefix of the other.
Bytes Hdr(uint32_t serial = 1) {
  BaseFields f;
  f.serial = serial;
  f.extensions = 1;
  return BaseBlock(f) + CtaBlock({HdrStaticMetadata(true), HdmiVendorBlock(0x20)});
}

// Member order matters: scoped_ takes the address of env_, so env_ is constructed before it and
// destroyed after it.
class RenderTargetTest : public ::testing::Test {
 protected:
  FakeDisplayEnv env_;
  ScopedEnv scoped_{&env_};
  Ref<IFolder> root_ = TreeWithDevices();
};

TEST_F(RenderTargetTest, TheLaterMatchWinsAndOthersAreCleared) {
  env_.AddMonitor(1, "DEL413C", Sdr());
  Ref<IFolder> a = AddEdidDevice(root_, "A", u"A", Sdr());
  Ref<IFolder> b = AddEdidDevice(root_, "B", u"B", Sdr(2));
  Ref<IFolder> c = AddEdidDevice(root_, "C", u"C", Sdr() + CtaBlock({}));  // begins with the registry EDID
  Ident(b, 0)->SetRenderTarget(true);  // stale
  const MonitorHandle monitor = env_.outputs[0].handle;
  // A equals the monitor's EDID and C starts with it, so both get the flag, but the returned ID is
  // that of C, the later one. B has serial 2 and loses its stale flag.
  EXPECT_EQ(SelectRenderTarget(root_.get(), monitor), "C-1");
  EXPECT_TRUE(Ident(a, 0)->GetRenderTarget());
  EXPECT_FALSE(Ident(b, 0)->GetRenderTarget());
  EXPECT_TRUE(Ident(c, 0)->GetRenderTarget());
  EXPECT_TRUE(As<IDevice>(a)->RenderTarget());
}

TEST_F(RenderTargetTest, NothingChangesWithoutAMonitorOrInApplianceMode) {
  env_.AddMonitor(1, "DEL413C", Sdr());
  Ref<IFolder> a = AddEdidDevice(root_, "A", u"A", Sdr(9));
  Ident(a, 0)->SetRenderTarget(true);
  EXPECT_EQ(SelectRenderTarget(root_.get(), nullptr), "");
  EXPECT_EQ(SelectRenderTarget(root_.get(), reinterpret_cast<MonitorHandle>(0x77)), "");  // unknown monitor
  // The three early exits above and below must leave A's flag alone; only a completed search
  // without a match clears it.
  SetApplianceModeForTesting(true);
  EXPECT_EQ(SelectRenderTarget(root_.get(), env_.outputs[0].handle), "");
  SetApplianceModeForTesting(false);
  EXPECT_TRUE(Ident(a, 0)->GetRenderTarget());
  EXPECT_EQ(SelectRenderTarget(root_.get(), env_.outputs[0].handle), "");  // no match: flag cleared
  EXPECT_FALSE(Ident(a, 0)->GetRenderTarget());
}

TEST_F(RenderTargetTest, MonitorWithoutEdidMatchesByNameAndDeviceId) {
  env_.AddMonitor(1, "Default_Monitor", {});
  EnumerateMonitors(root_.get());
  const AnsiString id = SelectRenderTarget(root_.get(), env_.outputs[0].handle);
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(id, Devices(root_)->GetFolder(0)->GetFolder(0)->GetID());
  EXPECT_EQ(CurrentDisplayEdid(id, root_.get()), "");
}

// A TV whose EDID changed with its HDR mode answers from the identification that
// matched, not from its first one.
TEST_F(RenderTargetTest, QueriesAnswerFromTheCurrentIdentification) {
  env_.AddMonitor(1, "DEL413C", Sdr());
  EnumerateMonitors(root_.get());
  // Dropping the old output leaves one monitor with the same name but a new EDID, so the second
  // enumeration extends the existing device.
  env_.outputs.clear();
  env_.AddMonitor(1, "DEL413C", Hdr());
  EnumerateMonitors(root_.get());
  Ref<IFolder> tv = Devices(root_)->GetFolder(0);
  ASSERT_EQ(tv->FolderCount(), 8);
  const AnsiString current = SelectRenderTarget(root_.get(), env_.outputs[0].handle);
  EXPECT_EQ(current, tv->GetFolder(1)->GetID());
  const Bytes edid = CurrentDisplayEdid(current, root_.get());
  EXPECT_EQ(edid, Hdr());
  EXPECT_TRUE(EdidSupportsHdr(edid));
  EXPECT_EQ(EdidMaxBitDepth(edid), 12);
  EXPECT_EQ(CurrentDisplayDeviceId(current, root_.get()), tv->GetID());
  // Without a current identification: the first EDID in the tree.
  EXPECT_EQ(CurrentDisplayEdid("", root_.get()), Sdr());
  // An empty ID has a fallback for the EDID but none for the device ID.
  EXPECT_EQ(CurrentDisplayDeviceId("", root_.get()), "");
}

TEST_F(RenderTargetTest, ReceiverReportsTheDeviceBehindIt) {
  // Placed first in the tree with its own serial, so an answer taken from the first EDID would
  // show up as Sdr(5).
  Ref<IFolder> first = AddEdidDevice(root_, "TV", u"TV", Sdr(5));
  Ref<IFolder> projector = AddEdidDevice(root_, "PROJ", u"Projector", Hdr(3), "JVC beamer");
  Ref<IFolder> receiver = AddEdidDevice(root_, "AVR", u"AVR", Sdr(4), "receiver");
  // The link is stored on the receiver's identification folder and holds the device ID of the
  // target.
  SetText(receiver->GetFolder(0), "outputDevice", u"PROJ");
  EXPECT_EQ(CurrentDisplayDeviceId("AVR-1", root_.get()), "PROJ");
  // The EDID queries look in the projector's folder first.
  EXPECT_EQ(CurrentDisplayEdid("AVR-1", root_.get()), Hdr(3));
  SetText(receiver->GetFolder(0), "outputDevice", u"");
  EXPECT_EQ(CurrentDisplayDeviceId("AVR-1", root_.get()), "");
  EXPECT_EQ(CurrentDisplayEdid("AVR-1", root_.get()), Sdr(4));  // the receiver's own folder
  EXPECT_EQ(CurrentDisplayDeviceId("TV-1", root_.get()), "TV");
  EXPECT_EQ(CurrentDisplayDeviceId("nowhere", root_.get()), "");
}

}  // namespace
}  // namespace orl
