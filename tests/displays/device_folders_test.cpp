// Device and identification folders: their templates, identifiers, unique names,
// renaming, the flags through receivers, and the copy of stored devices.
#include <gtest/gtest.h>

#include "displays/device_folders.h"
#include "displays/device_template.h"
#include "settings/description_parser.h"
#include "settings/tree_record.h"
#include "displays/settings_id.h"
#include "platform/env_wrapper.h"
#include "settings/appliance_mode.h"
#include "tests/displays/device_tree.h"

namespace orl {
namespace {

using namespace orltest;

// Checks device and identification folders from creation through renaming to copying, mostly on
// small in-memory trees with an empty devices folder. The first test replaces clock, tick count,
// random number and volume serial with fields it sets between calls, so that identifiers can be
// compared digit by digit. The later tests create folders from the templates, add them to the tree
// where siblings matter, and read the results back through the value and device interfaces.
// Appliance mode is state shared by the whole process: two tests turn it on around a single call
// and turn it off again before they check anything.
class FixedEnv : public EnvWrapper {
 public:
  uint32_t tick = 0, random = 0, serial = 0;
  LocalTime now{2024, 5, 17, 13, 45, 30};
  uint32_t TickCount() override { return tick; }
  uint32_t Random() override { return random; }
  uint32_t SystemVolumeSerial() override { return serial; }
  LocalTime Now() override { return now; }
};

TEST(NewSettingsIdTest, DateTimeAboveTheChecksum) {
  FixedEnv env;
  // Declared after env, so it is destroyed first and the replacement never outlives the object it
  // points to.
  ScopedEnv scoped(&env);
  env.tick = 0x01020304;
  env.random = 5;
  env.serial = 0xAABBCCDD;
  // The upper eight digits are the date and time in packed DOS form. Date: (2024 - 1980) << 9 | 5
  // << 5 | 17 = 0x58B1. Time: 13 << 11 | 45 << 5 | 30 / 2 = 0x6DAF. Seconds are halved, so two
  // identifiers made within the same two seconds differ only in the lower eight digits.
  EXPECT_EQ(NewSettingsId(), "58B16DAFC7E662EE");
  env.serial = 0;  // the volume could not be read: tick count and random number only
  // The clock has not moved, so the upper half stays 58B16DAF and only the checksum half reacts to
  // the missing serial.
  EXPECT_EQ(NewSettingsId(), "58B16DAF97F6B387");
  env.tick = 0xFFFFFFFF;
  env.random = 0x7FFFFFFF;  // brought into 0 .. 0x7FFFFFFE
  env.now = {1999, 12, 31, 23, 59, 59};
  // The latest time of a day still fits its 16 bits: 23 << 11 | 59 << 5 | 29 = 0xBF7D, below the
  // date 19 << 9 | 12 << 5 | 31 = 0x279F.
  EXPECT_EQ(NewSettingsId(), "279FBF7DFFFFFFFF");
  env.now = {1980, 1, 1, 0, 0, 0};  // date 0x0021, time 0: written without leading zeros
  // With 0x0021 on top the number loses two leading zeros, which leaves 14 digits. Code that
  // handles identifiers cannot count on a fixed length of 16.
  EXPECT_EQ(NewSettingsId(), "210000FFFFFFFF");
}

TEST(DeviceTemplateTest, SettingsSubfoldersInOrder) {
  Ref<IFolder> root = TreeWithDevices();
  // The devices folder is passed in for the name check only; creating a device does not add it
  // there, callers do that themselves with AddFolder.
  Ref<IFolder> device = CreateDeviceFolder(Devices(root).get(), "0123456789ABCDEF", "unknown", u"Projector");
  ASSERT_TRUE(device);
  EXPECT_EQ(device->GetID(), "0123456789ABCDEF");
  EXPECT_EQ(device->GetName(), u"Projector");
  EXPECT_EQ(device->Type_(), "device");
  EXPECT_EQ(device->TabName(), "DeviceTab");
  EXPECT_EQ(As<IDevice>(device)->GetDeviceType(), "unknown");
  struct Sub {
    const char* id;
    const char16_t* name;
    const char* tab;
    int32_t values;
  };
  // The order is part of the expectation, because the loop below compares by index. The last
  // column is the number of values on each page, 156 in total, so adding or removing a setting in
  // the template means changing its count here.
  const Sub subs[] = {{"properties", u"properties", "DisplayPropsTab", 12},
                      {"calibration", u"calibration", "CalibrationTab", 14},
                      {"displayModes", u"display modes", "DisplayModesTab", 7},
                      {"colorGamma", u"color & gamma", "ColorGammaTab", 7},
                      {"hdr", u"hdr", "HdrTab", 106},
                      {"screenConfig", u"screen config", "ScreenTab", 10}};
  // Stops the test on a wrong count, since the loop would otherwise ask for folders that do not
  // exist.
  ASSERT_EQ(device->FolderCount(), 6);
  for (int i = 0; i < 6; ++i) {
    Ref<IFolder> f = device->GetFolder(i);
    EXPECT_EQ(f->GetID(), subs[i].id);
    EXPECT_EQ(f->GetName(), subs[i].name);
    EXPECT_EQ(f->TabName(), subs[i].tab);
    EXPECT_EQ(f->ValueCount(), subs[i].values) << subs[i].id;
  }
  // A few values with every kind of field.
  auto* levels = As<IStringValue>(device->FindValue("levels", true));
  ASSERT_TRUE(levels);
  EXPECT_EQ(levels->GetValue(), u"PC Levels");
  EXPECT_EQ(levels->ValueRange(), u"TV Levels|PC Levels|Custom|Auto");
  EXPECT_EQ(levels->NeutralValue(), u"");
  auto* white10 = As<IIntegerValue>(device->FindValue("white10", true));
  ASSERT_TRUE(white10);
  EXPECT_EQ(white10->GetValue(), 1020);
  EXPECT_EQ(white10->ValueRange(), "200..1020");
  // The neutral value lies outside the range 200..1020, so it cannot be mistaken for a real
  // setting. The same holds for levels, whose neutral empty text is none of its four choices.
  EXPECT_EQ(white10->NeutralValue(), -1);
  EXPECT_EQ(white10->DefaultValue(), 1020);
  auto* hstm = As<IBooleanValue>(device->FindValue("hstmNoBrighten", true));
  ASSERT_TRUE(hstm);
  EXPECT_TRUE(hstm->GetValue());
  EXPECT_EQ(hstm->NeutralValue(), 1);
  auto* stretch = As<IStringValue>(device->FindValue("anamorphStretch", true));
  ASSERT_TRUE(stretch);
  EXPECT_EQ(stretch->GetValue(), u"4 / 3");
  EXPECT_EQ(stretch->DefaultValue(), u"4 / 3");
  auto* modes = As<IBinaryValue>(device->FindValue("displayModesData", true));
  ASSERT_TRUE(modes);
  EXPECT_EQ(modes->GetValue(), "");
  // Current and default value differ here: a new device starts with empty data while its default
  // is a single dash.
  EXPECT_EQ(modes->DefaultValue(), "-");
  EXPECT_EQ(device->FindValue("hdrNits", true)->Name(), "this display's peak nits (16:9)");
}

TEST(DeviceTemplateTest, ReceiversHaveNoSettings) {
  Ref<IFolder> root = TreeWithDevices();
  Ref<IFolder> receiver = CreateDeviceFolder(Devices(root).get(), "R", "receiver", u"AVR");
  ASSERT_TRUE(receiver);
  EXPECT_EQ(receiver->FolderCount(), 0);
  EXPECT_EQ(receiver->ValueCount(), 0);
  EXPECT_EQ(As<IDevice>(receiver)->GetDeviceType(), "receiver");
}

// Device and identification folders are copies of templates parsed once: each must hold
// what parsing its own template text gives, whatever was made before it, and share no
// state with the other copies. An id that makes a folder profileable still does.
TEST(DeviceTemplateTest, CopiesHoldTheirOwnTemplateTextAndStayIndependent) {
  Ref<IFolder> root = TreeWithDevices();
  // The third device takes the id of a settings page, "hdr", so that an id with a meaning of its
  // own also passes through the copying.
  const struct {
    const char* id;
    const char* type;
    const char16_t* name;
  } devices[] = {{"D1", "beamer", u"First"}, {"D2", "display", u"Second"}, {"hdr", "beamer", u"Third"}};
  std::vector<Ref<IFolder>> made;
  for (const auto& d : devices) {
    Ref<IFolder> device = CreateDeviceFolder(Devices(root).get(), d.id, d.type, d.name);
    ASSERT_TRUE(device) << d.id;
    // The argument orders differ: DeviceTemplateText takes id, name, type, while
    // CreateDeviceFolder takes id, type, name after the parent. Comparing the exported bytes
    // covers every exported field at once.
    EXPECT_EQ(device->Export(), ParseSettingsDescription(DeviceTemplateText(d.id, d.name, d.type))->Export()) << d.id;
    EXPECT_EQ(device->Profileable(), IsProfileableId(d.id)) << d.id;
    made.push_back(device);
  }
  for (const char* type : {"edid", "id"}) {
    Ref<IFolder> a = CreateIdentificationFolder("A", type, u"identification");
    Ref<IFolder> b = CreateIdentificationFolder("B", type, u"other");
    EXPECT_EQ(b->Export(), ParseSettingsDescription(IdentificationTemplateText("B", type, u"other"))->Export());
    // Writes to the first copy only after the second was compared; if both shared a value object,
    // the text D1 would show up in the second one.
    As<IStringValue>(a->FindValue("outputDevice", false))->SetValue_(u"D1");
    EXPECT_EQ(As<IStringValue>(b->FindValue("outputDevice", false))->GetValue(), u"");
  }
  // Taken before the first device is changed, so that the comparison below can show a change
  // leaking into its sibling.
  const Bytes second = made[1]->Export();
  made[0]->GetFolder(0)->DeleteAllValues();
  made[0]->GetFolder(0)->SetName(u"changed");
  EXPECT_EQ(made[1]->Export(), second);
  // The changes above must not have reached the kept template either: a device made afterwards
  // still equals a fresh parse.
  EXPECT_EQ(CreateDeviceFolder(Devices(root).get(), "D4", "beamer", u"Fourth")->Export(),
            ParseSettingsDescription(DeviceTemplateText("D4", u"Fourth", "beamer"))->Export());
}

// A stored device value whose record is the template's (its current value aside) shares
// the template value's descriptor, as stored catalogue values do; it writes back the
// bytes it was read from.
TEST(DeviceTemplateTest, StoredDeviceValuesShareTheTemplatesDescriptors) {
  Ref<IFolder> root = TreeWithDevices();
  Ref<IFolder> device = CreateDeviceFolder(Devices(root).get(), "D1", "beamer", u"First");
  ASSERT_TRUE(device);
  int32_t checked = 0;
  for (int32_t i = 0; i < device->FolderCount(); ++i) {
    IFolder* page = device->FolderAt(i);
    for (int32_t j = 0; j < page->ValueCount(); ++j) {
      auto* made = dynamic_cast<TIValue*>(page->ValueAt(j));
      ASSERT_TRUE(made);
      const Bytes record = made->Export();
      Ref<IValue> back = ReadValueRecord(record);
      ASSERT_TRUE(back) << made->ID();
      // Compares addresses, not contents: an equal but separate descriptor would fail, because the
      // point is that the stored value uses the very object the template value uses.
      EXPECT_EQ(&dynamic_cast<TIValue&>(*back).Descriptor(), &made->Descriptor()) << made->ID();
      EXPECT_EQ(back->Export(), record) << made->ID();
      ++checked;
    }
  }
  // Without this count the test would pass on a device with no pages or values, having compared
  // nothing.
  EXPECT_GT(checked, 0);
}

TEST(DeviceTemplateTest, NamesThatTheDescriptionCannotHold) {
  Ref<IFolder> root = TreeWithDevices();
  // Brackets, angle brackets and backslashes must come back unchanged in id, type and name, and
  // must not disturb the parsing of the six settings folders either.
  Ref<IFolder> device = CreateDeviceFolder(Devices(root).get(), "ID\\1", "be]amer", u"X [Pro] <4K> A\\B");
  ASSERT_TRUE(device);
  EXPECT_EQ(device->GetName(), u"X [Pro] <4K> A\\B");
  EXPECT_EQ(device->GetID(), "ID\\1");
  EXPECT_EQ(As<IDevice>(device)->GetDeviceType(), "be]amer");
  EXPECT_EQ(device->FolderCount(), 6);
  Ref<IFolder> ident = CreateIdentificationFolder("I]1", "edid", u"a\\b");
  ASSERT_TRUE(ident);
  EXPECT_EQ(ident->GetName(), u"a\\b");
  EXPECT_EQ(ident->ValueCount(), 2);
}

TEST(DeviceTemplateTest, IdentificationLayouts) {
  Ref<IFolder> edid = CreateIdentificationFolder("A", "edid", u"identification");
  ASSERT_TRUE(edid);
  EXPECT_EQ(edid->Type_(), "id");
  EXPECT_EQ(edid->TabName(), "EdidTab");
  EXPECT_EQ(As<IID>(edid)->IdType(), "edid");
  EXPECT_FALSE(As<IID>(edid)->GetActive());
  EXPECT_FALSE(As<IID>(edid)->GetRenderTarget());
  ASSERT_EQ(edid->ValueCount(), 2);
  EXPECT_TRUE(As<IBinaryValue>(edid->GetValue(0)));
  EXPECT_EQ(edid->GetValue(1)->ID(), "outputDevice");

  // A type that is not known gets the same layout as "id", and IdType reports "id" instead of the
  // text passed in.
  for (const char* type : {"id", "whatever"}) {
    Ref<IFolder> named = CreateIdentificationFolder("B", type, u"identification");
    ASSERT_TRUE(named);
    EXPECT_EQ(As<IID>(named)->IdType(), "id");
    EXPECT_EQ(named->TabName(), "IdTab");
    ASSERT_EQ(named->ValueCount(), 3);
    EXPECT_EQ(named->GetValue(0)->ID(), "monitorName");
    EXPECT_EQ(named->GetValue(1)->ID(), "deviceId");
    EXPECT_EQ(named->GetValue(2)->ID(), "outputDevice");
  }
}

TEST(DeviceFoldersTest, UniqueNamesIgnoreLetterCase) {
  Ref<IFolder> root = TreeWithDevices();
  Ref<IFolder> devices = Devices(root);
  const char16_t* names[] = {u"Projector", u"PROJECTOR", u"projector", u"Projector (1)", u"TV"};
  // Each name is checked against the devices added so far and keeps its own letter case.
  // "projector" finds both the plain name and "(1)" taken and gets "(2)". "Projector (1)" collides
  // with "PROJECTOR (1)" and has a suffix appended to the whole name, not its number raised.
  const char16_t* expected[] = {u"Projector", u"PROJECTOR (1)", u"projector (2)", u"Projector (1) (1)", u"TV"};
  for (int i = 0; i < 5; ++i) {
    Ref<IFolder> d = CreateDeviceFolder(devices.get(), "", "unknown", names[i]);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->GetName(), expected[i]);
    // An empty id asks for a generated one. Its length relies on the clock of the machine: from
    // 1988 on the packed date fills four digits.
    EXPECT_EQ(d->GetID().size(), 16u);  // a new identifier
    // Needed before the next round, as a device outside the folder would not count as a name in
    // use.
    devices->AddFolder(d);
  }
}

TEST(DeviceFoldersTest, RenameIdentifications) {
  Ref<IFolder> root = TreeWithDevices();
  Ref<IFolder> one = AddEdidDevice(root, "D1", u"One", "x");
  one->GetFolder(0)->SetName(u"stale");
  Ref<IFolder> three = AddEdidDevice(root, "D3", u"Three", "x");
  three->AddFolder(CreateIdentificationFolder("b", "edid", u"x"));
  three->AddFolder(CreateIdentificationFolder("c", "id", u"y"));
  RenameIdentifications(root.get());
  // A single identification gets no number; with several, numbering starts at 1 and runs across
  // both types. Identifications sit in front of the settings folders although they were added
  // later, so index 3 is already "properties".
  EXPECT_EQ(one->GetFolder(0)->GetName(), u"identification");
  EXPECT_EQ(three->GetFolder(0)->GetName(), u"identification 1");
  EXPECT_EQ(three->GetFolder(1)->GetName(), u"identification 2");
  EXPECT_EQ(three->GetFolder(2)->GetName(), u"identification 3");
  EXPECT_EQ(three->GetFolder(3)->GetID(), "properties");  // settings folders keep their names

  // No ASSERT belongs between the two switches, since it would return early and leave appliance
  // mode on for later tests.
  SetApplianceModeForTesting(true);
  one->GetFolder(0)->SetName(u"stale");
  RenameIdentifications(root.get());
  SetApplianceModeForTesting(false);
  EXPECT_EQ(one->GetFolder(0)->GetName(), u"stale");
}

TEST(DeviceFoldersTest, ReceiverMakesTheDeviceBehindItActive) {
  Ref<IFolder> root = TreeWithDevices();
  Ref<IFolder> projector = AddEdidDevice(root, "P", u"Projector", "p", "JVC beamer");
  Ref<IFolder> receiver = AddEdidDevice(root, "R", u"AVR", "r", "receiver");
  const IDevice* p = As<IDevice>(projector);
  EXPECT_FALSE(p->Active());
  Ident(receiver, 0)->SetActive(true);
  EXPECT_FALSE(p->Active());  // the receiver names no output device yet
  // The link is the text of outputDevice matching the id of the projector, not its name.
  SetText(receiver->GetFolder(0), "outputDevice", u"P");
  EXPECT_TRUE(p->Active());
  EXPECT_FALSE(p->RenderTarget());
  Ident(receiver, 0)->SetRenderTarget(true);
  EXPECT_TRUE(p->RenderTarget());
  // Active is worked out from the tree at each call, so changing the type of the receiver takes
  // effect at once although its flags and link are untouched.
  As<IDevice>(receiver)->SetDeviceType("amplifier");  // only receivers count
  EXPECT_FALSE(p->Active());
}

TEST(CopyStoredDevicesTest, DevicesIdentificationsAndTheirValues) {
  Ref<IFolder> stored = TreeWithDevices();
  Ref<IFolder> projector = AddEdidDevice(stored, "P", u"Projector", "stored edid", "JVC beamer");
  SetText(projector->GetFolder(0), "outputDevice", u"somewhere");
  Ident(projector, 0)->SetActive(true);
  Ident(projector, 0)->SetRenderTarget(true);
  Ref<IFolder> named = CreateIdentificationFolder("P-2", "id", u"identification 2");
  SetText(named, "monitorName", u"Generic PnP Monitor");
  SetText(named, "deviceId", u"\\\\?\\DISPLAY#X#Y#Z");
  projector->AddFolder(named);
  Ref<IFolder> odd = CreateIdentificationFolder("P-3", "edid", u"identification 3");
  // Leaves one value where a new "edid" folder has two. The EDID is set afterwards so that there
  // is something whose absence from the copy can be seen.
  odd->DeleteValue("outputDevice");  // not the layout of its type: nothing copied
  SetEdid(odd, "odd");
  projector->AddFolder(odd);
  AddEdidDevice(stored, "R", u"AVR", "r", "receiver");
  Devices(stored)->AddFolder(PlainFolder("notADevice", u"x"));

  Ref<IFolder> fresh = TreeWithDevices();
  CopyStoredDevices(stored.get(), fresh.get());
  Ref<IFolder> devices = Devices(fresh);
  // The folder that is not a device is left behind; projector and receiver remain.
  ASSERT_EQ(devices->FolderCount(), 2);
  Ref<IFolder> p = devices->GetFolder(0);
  EXPECT_EQ(p->GetID(), "P");
  EXPECT_EQ(p->GetName(), u"Projector");
  EXPECT_EQ(As<IDevice>(p)->GetDeviceType(), "JVC beamer");
  // Three identifications and six settings folders: the odd one is still created, only its values
  // stay at their initial state.
  ASSERT_EQ(p->FolderCount(), 3 + 6);
  EXPECT_EQ(EdidOf(p->GetFolder(0)), "stored edid");
  EXPECT_EQ(TextOf(p->GetFolder(0), "outputDevice"), u"somewhere");
  // Both flags were set in the stored tree, yet the copy starts with them off, unlike the texts
  // and the EDID.
  EXPECT_FALSE(Ident(p, 0)->GetActive());
  EXPECT_FALSE(Ident(p, 0)->GetRenderTarget());
  EXPECT_EQ(TextOf(p->GetFolder(1), "monitorName"), u"Generic PnP Monitor");
  EXPECT_EQ(TextOf(p->GetFolder(1), "deviceId"), u"\\\\?\\DISPLAY#X#Y#Z");
  EXPECT_EQ(p->GetFolder(1)->GetName(), u"identification 2");
  EXPECT_EQ(EdidOf(p->GetFolder(2)), "");
  Ref<IFolder> r = devices->GetFolder(1);
  EXPECT_EQ(As<IDevice>(r)->GetDeviceType(), "receiver");
  EXPECT_EQ(r->FolderCount(), 1);

  Ref<IFolder> appliance = TreeWithDevices();
  SetApplianceModeForTesting(true);
  CopyStoredDevices(stored.get(), appliance.get());
  SetApplianceModeForTesting(false);
  EXPECT_EQ(Devices(appliance)->FolderCount(), 0);
}

}  // namespace
}  // namespace orl
