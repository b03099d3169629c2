// Path resolution: the current display's device folder before the root, receivers, the
// appliance's profile order, the supplying profile, and the temporary override.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orlSettings.h"
#include "settings/appliance_mode.h"
#include "settings/set_value_callback.h"
#include "store/path_resolution.h"
#include "store/typed_access.h"
#include "tests/store/store_test_support.h"

namespace orl {
namespace {

using storetest::Tree;

int32_t IntOf(const Ref<IValue>& v) {
  auto* n = As<IIntegerValue>(v);
  return n ? n->GetValue() : -1000;
}

// Two devices: a projector and a receiver that outputs to it, each with its own
// calibration page, and a general calibration page below the root.
const char16_t kDevices[] =
    u"[folder\\root\\root\\\\\\\\]"
    u"[folder\\devices\\devices\\DevicesTab\\\\\\help]"
    u"  [device\\DEV1\\Projector\\NoneTab\\1\\1\\help\\beamer]"
    u"    [id\\ID1\\identification\\NoneTab\\1\\1\\help\\edid][/id]"
    u"    [folder\\calibration\\calibration\\CalTab\\1\\1\\help]<integer\\gamma\\gamma\\help\\22\\\\-1\\22>[/folder]"
    u"  [/device]"
    u"  [device\\RCV\\Receiver\\NoneTab\\1\\1\\help\\receiver]"
    u"    [id\\ID2\\identification\\NoneTab\\1\\1\\help\\id]<string\\outputDevice\\out\\help\\DEV1\\\\\\>[/id]"
    u"    [id\\ID3\\identification\\NoneTab\\1\\1\\help\\id]<string\\outputDevice\\out\\help\\NOWHERE\\\\\\>[/id]"
    u"    [folder\\calibration\\calibration\\CalTab\\1\\1\\help]<integer\\gamma\\gamma\\help\\5\\\\-1\\5>[/folder]"
    u"  [/device]"
    u"[/folder]"
    u"[folder\\calibration\\calibration\\CalTab\\1\\1\\help]<integer\\gamma\\gamma\\help\\10\\\\-1\\10>[/folder]"
    u"[/folder]";

TEST(FindDeviceValue, TheCurrentDisplayShadowsTheRest) {
  Ref<IFolder> root = Tree(kDevices);
  struct Case {
    const char* currentId;
    int32_t gamma;      // calibration\gamma
    int32_t bareGamma;  // gamma: from the root, the devices folder comes first
  } cases[] = {{"", 10, 22}, {"ID1", 22, 22}, {"ID2", 22, 22}, {"ID3", 5, 5}, {"unknown", 10, 22}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.currentId);
    EXPECT_EQ(IntOf(FindDeviceValue(c.currentId, root.get(), u"calibration\\gamma", kKindInteger)), c.gamma);
    EXPECT_EQ(IntOf(FindDeviceValue(c.currentId, root.get(), u"gamma", kKindInteger)), c.bareGamma);
  }
  EXPECT_FALSE(FindDeviceValue("ID1", root.get(), u"calibration\\gamma", kKindString));
  EXPECT_FALSE(FindDeviceValue("", root.get(), u"devices\\calibration\\gamma", kKindInteger));  // not a direct child
  EXPECT_EQ(IntOf(FindDeviceValue("", root.get(), u"devices\\Projector\\calibration\\gamma", kKindInteger)), 22);
}

TEST(FindDeviceFolder, AReceiverWithoutOutputDeviceGoesStraightToTheRoot) {
  Ref<IFolder> root = Tree(kDevices);
  auto parentOf = [&](const char* id) {
    Ref<IFolder> f = FindDeviceFolder(id, root.get(), u"calibration");
    return f && f->Parent() ? f->Parent()->GetID() : std::string("<none>");
  };
  EXPECT_EQ(parentOf(""), "root");
  EXPECT_EQ(parentOf("ID1"), "DEV1");
  EXPECT_EQ(parentOf("ID2"), "DEV1");
  EXPECT_EQ(parentOf("ID3"), "root");
  EXPECT_TRUE(FindDeviceFolder("", root.get(), u"devices\\calibration"));  // every component at any depth
  EXPECT_FALSE(FindDeviceFolder("", root.get(), u""));
  EXPECT_FALSE(FindDeviceFolder("", root.get(), u"devices\\"));
}

// An appliance tree: base page, temporary profile, a custom group (listed after a
// selectable one), a page-based category and the flag category.
const char16_t kAppliance[] =
    u"[folder\\root\\root\\\\\\\\]"
    u"[folder\\settings\\settings\\\\\\\\help]"
    u"  [folder\\hdrSettings\\hdr\\TarnHdrTab\\1\\1\\help]<integer\\shadow\\shadow\\help\\1\\0..6\\-1\\1>[/folder]"
    u"[/folder]"
    u"[folder\\profiles\\profiles\\\\\\\\help]"
    u"  [folder\\xtraProfiles\\x\\NoneTab\\1\\1\\help][folder\\temporary\\t\\NoneTab\\1\\1\\help]"
    u"    [folder\\hdrSettings\\hdr\\TarnHdrTab\\1\\1\\help][/folder][/folder][/folder]"
    u"  [folder\\sourceProfiles\\s\\NoneTab\\1\\1\\help]<integer\\activeProfileId\\a\\help\\1\\0..1000000\\1\\1>"
    u"    [folder\\sourceProfiles_profile1\\Device 1\\NoneTab\\1\\1\\help]"
    u"      [folder\\hdrSettings\\hdr\\TarnHdrTab\\1\\1\\help]<integer\\shadow\\shadow\\help\\2\\0..6\\-1\\1>[/folder]"
    u"    [/folder]"
    u"  [/folder]"
    u"  [folder\\customProfileGroupA\\c\\NoneTab\\1\\1\\help]<integer\\activeProfileId\\a\\help\\2\\0..1000000\\1\\1>"
    u"    [folder\\customProfileGroupA_profile1\\c1\\NoneTab\\1\\1\\help]"
    u"      [folder\\hdrSettings\\hdr\\TarnHdrTab\\1\\1\\help]<integer\\shadow\\shadow\\help\\3\\0..6\\-1\\1>[/folder]"
    u"    [/folder]"
    u"    [folder\\customProfileGroupA_profile2\\c2\\NoneTab\\1\\1\\help]"
    u"      [folder\\hdrSettings\\hdr\\TarnHdrTab\\1\\1\\help]<integer\\shadow\\shadow\\help\\4\\0..6\\-1\\1>[/folder]"
    u"    [/folder]"
    u"  [/folder]"
    u"  [folder\\resProfiles\\r\\NoneTab\\1\\1\\help]"
    u"    [folder\\resProfiles_SD\\SD\\NoneTab\\1\\1\\help][folder\\hdrSettings\\hdr\\TarnHdrTab\\1\\1\\help][/folder][/folder]"
    u"    [folder\\resProfiles_720\\720\\NoneTab\\1\\1\\help]"
    u"      [folder\\hdrSettings\\hdr\\TarnHdrTab\\1\\1\\help]<integer\\shadow\\shadow\\help\\5\\0..6\\-1\\1>[/folder]"
    u"    [/folder]"
    u"    [folder\\resProfiles_else\\Other\\NoneTab\\1\\1\\help][/folder]"
    u"  [/folder]"
    u"  [folder\\flagProfiles\\f\\NoneTab\\1\\1\\help]"
    u"    [folder\\flagProfiles_Sdr\\SDR\\NoneTab\\1\\1\\help][folder\\hdrSettings\\hdr\\TarnHdrTab\\1\\1\\help][/folder][/folder]"
    u"    [folder\\flagProfiles_Pq\\PQ\\NoneTab\\1\\1\\help]"
    u"      [folder\\hdrSettings\\hdr\\TarnHdrTab\\1\\1\\help]<integer\\shadow\\shadow\\help\\6\\0..6\\-1\\1>[/folder]"
    u"    [/folder]"
    u"  [/folder]"
    u"[/folder]"
    u"[/folder]";

class ApplianceResolution : public ::testing::Test {
 protected:
  void SetUp() override {
    SetApplianceModeForTesting(true);
    root_ = Tree(kAppliance);
    ASSERT_TRUE(root_);
  }
  void TearDown() override {
    SetSetValueCallback(nullptr, 0);
    SetApplianceModeForTesting(false);
  }
  IFolder* Folder(const char16_t* path) { return FindDeviceFolder("", root_.get(), path).get(); }
  void SetActiveId(const char16_t* group, int32_t n) {
    As<IIntegerValue>(Folder(group)->FindValue("activeProfileId", false))->SetValue_(n);
  }
  int32_t Tarn() { return IntOf(FindTarnValue(root_.get(), "shadow", kKindInteger)); }
  std::string Supplier() { return FindSupplyingProfile(root_.get(), "shadow"); }

  Ref<IFolder> root_;
};

TEST_F(ApplianceResolution, FollowsTheProfileOrder) {
  // Custom groups first, whatever their place in the list.
  EXPECT_EQ(Tarn(), 4);
  EXPECT_EQ(Supplier(), "customProfileGroupA_profile2");
  SetActiveId(u"profiles\\customProfileGroupA", 0);
  EXPECT_EQ(Tarn(), 2);
  EXPECT_EQ(Supplier(), "sourceProfiles_profile1");
  SetActiveId(u"profiles\\sourceProfiles", 7);  // names no profile
  // Page-based groups: only active profiles that hold the value's page.
  EXPECT_EQ(Tarn(), 1);
  EXPECT_EQ(Supplier(), "");
  Folder(u"profiles\\resProfiles\\resProfiles_720")->SetTarnProfileActive(true);
  EXPECT_EQ(Tarn(), 5);
  EXPECT_EQ(Supplier(), "resProfiles_720");
  // The first active profile with the page decides for its group, even without the value...
  Folder(u"profiles\\resProfiles\\resProfiles_SD")->SetTarnProfileActive(true);
  EXPECT_EQ(Tarn(), 1);
  EXPECT_EQ(Supplier(), "");
  // ...except in the flag group, where every active profile with the page is tried.
  Folder(u"profiles\\flagProfiles\\flagProfiles_Sdr")->SetTarnProfileActive(true);
  Folder(u"profiles\\flagProfiles\\flagProfiles_Pq")->SetTarnProfileActive(true);
  EXPECT_EQ(Tarn(), 6);
  EXPECT_EQ(Supplier(), "flagProfiles_Pq");
  // A temporary value wins over everything, but supplies nothing.
  Folder(u"profiles\\xtraProfiles\\temporary\\hdrSettings")
      ->AddValue(MakeRef<TIIntegerValue>("shadow", "shadow", u"", "", 0, "0..6", -1, 1));
  EXPECT_EQ(Tarn(), 0);
  EXPECT_EQ(Supplier(), "flagProfiles_Pq");
  // A hit must be of the kind asked for.
  EXPECT_FALSE(FindTarnValue(root_.get(), "shadow", kKindString));
}

TEST_F(ApplianceResolution, BaseAndBareIdsOnRead) {
  EXPECT_EQ(IntOf(GetTypedValue("", root_.get(), u"shadow", kKindInteger)), 4);
  EXPECT_EQ(IntOf(GetTypedValue("", root_.get(), u"Base\\shadow", kKindInteger)), 1);
  EXPECT_EQ(IntOf(GetTypedValue("", root_.get(), u"settings\\hdrSettings\\shadow", kKindInteger)), 1);
  SetApplianceModeForTesting(false);
  EXPECT_FALSE(GetTypedValue("", root_.get(), u"base\\shadow", kKindInteger));
  EXPECT_EQ(IntOf(GetTypedValue("", root_.get(), u"shadow", kKindInteger)), 1);
}

TEST_F(ApplianceResolution, WritingTheSupplyingProfileClearsTheTemporaryValue) {
  IFolder* temporaryPage = Folder(u"profiles\\xtraProfiles\\temporary\\hdrSettings");
  auto addTemporary = [&] {
    temporaryPage->AddValue(MakeRef<TIIntegerValue>("shadow", "shadow", u"", "", 0, "0..6", -1, 1));
  };
  addTemporary();
  // A profile that is not in effect keeps the temporary value, also on a refused write.
  EXPECT_TRUE(SetTypedValue("", root_.get(),
                            u"profiles\\customProfileGroupA\\customProfileGroupA_profile1\\hdrSettings\\shadow",
                            TypedValue::Integer(6)));
  EXPECT_FALSE(SetTypedValue("", root_.get(),
                             u"profiles\\customProfileGroupA\\customProfileGroupA_profile1\\hdrSettings\\shadow",
                             TypedValue::Integer(60)));
  EXPECT_EQ(temporaryPage->ValueCount(), 1);
  // The profile in effect clears it, also when the write is refused.
  EXPECT_FALSE(SetTypedValue("", root_.get(),
                             u"profiles\\customProfileGroupA\\customProfileGroupA_profile2\\hdrSettings\\shadow",
                             TypedValue::Integer(60)));
  EXPECT_EQ(temporaryPage->ValueCount(), 0);
  // Writing the base settings clears it as well.
  addTemporary();
  EXPECT_TRUE(SetTypedValue("", root_.get(), u"settings\\hdrSettings\\shadow", TypedValue::Integer(3)));
  EXPECT_EQ(temporaryPage->ValueCount(), 0);
  // Only in appliance mode.
  addTemporary();
  SetApplianceModeForTesting(false);
  EXPECT_TRUE(SetTypedValue("", root_.get(), u"settings\\hdrSettings\\shadow", TypedValue::Integer(2)));
  EXPECT_EQ(temporaryPage->ValueCount(), 1);
}

std::vector<std::string>& Reported() {
  static std::vector<std::string> r;
  return r;
}
void ORL_CALL Report(uint64_t, const char* path, const char*, const void* data, int32_t size) {
  Reported().push_back(std::string(path) + "=" + std::to_string(size == 4 ? *static_cast<const int32_t*>(data) : -1));
}

TEST_F(ApplianceResolution, AFirstPageWriteCreatesTheValueFromTheSetting) {
  Reported().clear();
  SetSetValueCallback(&Report, 0);
  // The folder path may name the profile; the page is then the setting's own page id.
  const char16_t* path = u"profiles\\resProfiles\\resProfiles_SD\\shadow";
  ASSERT_TRUE(SetTypedValue("", root_.get(), path, TypedValue::Integer(1)));  // equal, still reported
  IFolder* page = Folder(u"profiles\\resProfiles\\resProfiles_SD\\hdrSettings");
  ASSERT_EQ(page->ValueCount(), 1);
  auto* created = As<IIntegerValue>(page->GetValue(0));
  ASSERT_TRUE(created);
  EXPECT_EQ(created->ValueRange(), "0..6");
  EXPECT_EQ(created->DefaultValue(), 1);
  EXPECT_EQ(Reported(), (std::vector<std::string>{"root\\profiles\\resProfiles\\resProfiles_SD\\hdrSettings\\shadow=1"}));
  // A later write finds it and reports only changes.
  ASSERT_TRUE(SetTypedValue("", root_.get(), path, TypedValue::Integer(1)));
  EXPECT_EQ(Reported().size(), 1u);

  // No page of that id in the profile, no setting of that name, or no folder: nothing.
  EXPECT_FALSE(SetTypedValue("", root_.get(), u"profiles\\resProfiles\\resProfiles_else\\shadow", TypedValue::Integer(2)));
  EXPECT_FALSE(SetTypedValue("", root_.get(), u"profiles\\resProfiles\\resProfiles_SD\\nothing", TypedValue::Integer(2)));
  EXPECT_FALSE(SetTypedValue("", root_.get(), u"profiles\\nowhere\\shadow", TypedValue::Integer(2)));
  EXPECT_FALSE(SetTypedValue("", root_.get(), u"profiles\\resProfiles\\resProfiles_SD\\shadow", TypedValue::Boolean(true)));
  SetApplianceModeForTesting(false);
  EXPECT_FALSE(SetTypedValue("", root_.get(), u"profiles\\flagProfiles\\flagProfiles_Sdr\\shadow", TypedValue::Integer(2)));
}

}  // namespace
}  // namespace orl
