// The temporary profile: storing its values into a profile or the base settings,
// clearing it, and whether a setting is supplied by a profile.
#include "profiles/appliance/appliance_temporary.h"

#include "appliance_test_support.h"
#include "profiles/appliance/appliance_categories.h"
#include "profiles/appliance/appliance_pages.h"
#include "store/typed_access.h"

namespace orl::appliancetest {
namespace {

// Checks what becomes of values on the temporary profile's pages: they are stored into a profile
// or the base settings, or removed by clearing. The fixture adds a custom category whose first
// profile has an empty hdrSettings page; WriteTemporary fills the temporary page, and the call
// under test moves or drops the values. IntAt looks at one stored value by its path, while Read
// resolves a setting through the active profiles, so the two can differ. Tests that check the
// callback start recording after the temporary writes, so the log shows just what storing did.
const char kTemporaryPage[] = "profiles\\xtraProfiles\\temporary\\hdrSettings";
// Names the profile and not its page, because StoreTemporaryValues takes the page id as a separate
// argument.
const char16_t kCustomProfile[] = u"profiles\\customProfileGroup1\\customProfileGroup1_profile1";

class TemporaryProfile : public ApplianceTest {
 protected:
  // The paths below spell out customProfileGroup1 and its first profile, so both steps are
  // asserted: without the category or its page the later results would mean nothing.
  void SetUp() override {
    ApplianceTest::SetUp();
    ASSERT_EQ(CreateTarnCategory(root_.get(), u"Rooms"), 1);
    ASSERT_TRUE(AddPageToTarnProfile(root_.get(), "customProfileGroup1_profile1", "hdrSettings", &ApplianceReferenceTree));
  }
  // A failed ASSERT leaves only this helper; the calling test carries on.
  void WriteTemporary(const char* id, int32_t v) {
    ASSERT_TRUE(SetTypedValue(AnsiString(), root_.get(), AnsiToWide(std::string(kTemporaryPage) + "\\" + id),
                              TypedValue::Integer(v)));
  }
  // Returns -1000 when there is no integer value at the path, a number none of the tests stores.
  int32_t IntAt(const std::string& path) {
    IIntegerValue* n = As<IIntegerValue>(Value(path));
    return n ? n->GetValue() : -1000;
  }
};

TEST_F(TemporaryProfile, StoringIntoAProfileCreatesItsPageValuesAndEmptiesTheTemporaryPage) {
  WriteTemporary("hdrShadowRecovery", 2);
  WriteTemporary("hdrHighlightRecovery", 4);
  Recording();
  ASSERT_TRUE(StoreTemporaryValues(root_.get(), "hdrSettings", kCustomProfile));

  const std::string page = "profiles\\customProfileGroup1\\customProfileGroup1_profile1\\hdrSettings";
  EXPECT_EQ(ValueIds(Folder(page).get()), "hdrShadowRecovery hdrHighlightRecovery");
  EXPECT_EQ(IntAt(page + "\\hdrShadowRecovery"), 2);
  EXPECT_EQ(IntAt(page + "\\hdrHighlightRecovery"), 4);
  EXPECT_EQ(ValueIds(Folder(kTemporaryPage).get()), "");
  // Created values are reported even where they equal the setting.
  EXPECT_EQ(Reports(), (std::vector<std::string>{"root\\" + page + "\\hdrShadowRecovery integer 2",
                                                 "root\\" + page + "\\hdrHighlightRecovery integer 4"}));
  // The base settings are untouched; the profile answers while it is active.
  EXPECT_EQ(IntAt("settings\\hdrSettings\\hdrShadowRecovery"), 1);
  EXPECT_NE(Read("hdrShadowRecovery"), 2);
  ASSERT_TRUE(ActivateTarnProfile(root_.get(), "customProfileGroup1_profile1"));
  EXPECT_EQ(Read("hdrShadowRecovery"), 2);
  EXPECT_EQ(Read("hdrHighlightRecovery"), 4);
}

// An empty target path selects the base settings. The custom profile has the same page but must
// stay empty.
TEST_F(TemporaryProfile, StoringWithoutTargetChangesTheBaseSettings) {
  WriteTemporary("hdrShadowRecovery", 2);
  Recording();
  ASSERT_TRUE(StoreTemporaryValues(root_.get(), "hdrSettings", WideString()));
  EXPECT_EQ(IntAt("settings\\hdrSettings\\hdrShadowRecovery"), 2);
  EXPECT_EQ(Reports(), (std::vector<std::string>{"root\\settings\\hdrSettings\\hdrShadowRecovery integer 2"}));
  EXPECT_EQ(ValueIds(Folder(kTemporaryPage).get()), "");
  EXPECT_EQ(ValueIds(Folder("profiles\\customProfileGroup1\\customProfileGroup1_profile1\\hdrSettings").get()), "");
  EXPECT_EQ(Read("hdrShadowRecovery"), 2);
}

// Each refusal must come before a value is moved or reported. The calls share one tree, so a
// single one that emptied the page would show in the checks after them.
TEST_F(TemporaryProfile, AMissingTargetPageOrTemporaryPageKeepsTheValues) {
  WriteTemporary("hdrShadowRecovery", 2);
  Recording();
  // This profile exists but has no hdrSettings page, and storing does not add one.
  EXPECT_FALSE(StoreTemporaryValues(root_.get(), "hdrSettings", u"profiles\\sourceProfiles\\sourceProfiles_profile1"));
  EXPECT_FALSE(StoreTemporaryValues(root_.get(), "hdrSettings", u"profiles\\noSuchCategory"));
  EXPECT_FALSE(StoreTemporaryValues(root_.get(), "noSuchPage", WideString()));
  // The temporary page itself is no target: the values would only be discarded.
  EXPECT_FALSE(StoreTemporaryValues(root_.get(), "hdrSettings", u"profiles\\xtraProfiles\\temporary"));
  EXPECT_EQ(ValueIds(Folder(kTemporaryPage).get()), "hdrShadowRecovery");
  EXPECT_TRUE(Reports().empty());
  EXPECT_FALSE(StoreTemporaryValues(nullptr, "hdrSettings", WideString()));
}

// Emptying the page does not depend on success, but the result does: it is true once at least one
// value was written. Here 9 is above 6 and the other kind is unknown, so nothing is written, the
// result is false, and the page is still emptied.
TEST_F(TemporaryProfile, ValuesThatCannotBeWrittenAreDroppedAllTheSame) {
  // The values are added to the folder directly, because WriteTemporary can only make integers and
  // asserts that the write succeeds.
  Ref<IFolder> temporary = Folder(kTemporaryPage);
  // Outside the setting's range 0..6, and a kind the engine does not know.
  temporary->AddValue(MakeRef<TIIntegerValue>("hdrShadowRecovery", "x", u"", "", 9));
  temporary->AddValue(MakeRef<TIUnknownValue>("colour", "hdrHighlightRecovery", "x", u"", ""));
  EXPECT_FALSE(StoreTemporaryValues(root_.get(), "hdrSettings", WideString()));
  EXPECT_EQ(ValueIds(temporary.get()), "");
  EXPECT_EQ(IntAt("settings\\hdrSettings\\hdrShadowRecovery"), 1);

  // One good value is enough for success.
  temporary->AddValue(MakeRef<TIIntegerValue>("hdrShadowRecovery", "x", u"", "", 9));
  WriteTemporary("hdrHighlightRecovery", 3);
  // The 9 is dropped again and the 3 is written, so the result is true.
  EXPECT_TRUE(StoreTemporaryValues(root_.get(), "hdrSettings", WideString()));
  EXPECT_EQ(IntAt("settings\\hdrSettings\\hdrHighlightRecovery"), 3);
}

// The result tells whether something was removed, so clearing a second time gives false.
TEST_F(TemporaryProfile, ClearingRemovesTheOwnValuesAndThoseOfThePages) {
  // The catalogue gives the temporary profile four values of its own.
  Ref<IFolder> temporary = Folder("profiles\\xtraProfiles\\temporary");
  EXPECT_EQ(ValueIds(temporary.get()), "tmpHoldAR tmpHdrHighlightOff tmpHdrShadowOff tmpHdrContrastOff");
  EXPECT_TRUE(ClearTemporaryProfile(root_.get()));
  EXPECT_EQ(temporary->ValueCount(), 0);
  EXPECT_FALSE(ClearTemporaryProfile(root_.get()));

  WriteTemporary("hdrShadowRecovery", 2);
  ASSERT_TRUE(SetTypedValue(AnsiString(), root_.get(), u"profiles\\xtraProfiles\\temporary\\deintMotion\\motion",
                            TypedValue::Integer(2)));
  // Clearing must empty the pages but keep them, so their number is compared before and after.
  const int32_t pages = temporary->FolderCount();
  EXPECT_TRUE(ClearTemporaryProfile(root_.get()));
  EXPECT_EQ(temporary->FolderCount(), pages);
  for (int32_t i = 0; i < pages; ++i) EXPECT_EQ(temporary->GetFolder(i)->ValueCount(), 0) << i;
  // With the temporary 2 gone, the read falls back to the base setting.
  EXPECT_EQ(Read("hdrShadowRecovery"), 1);

  // Without the category that holds the temporary profile there is nothing to clear.
  ASSERT_TRUE(root_->FindFolder("profiles", false)->DeleteFolder("xtraProfiles"));
  EXPECT_FALSE(ClearTemporaryProfile(root_.get()));
}

// Two conditions must hold together: a profile has the value, and that profile is active. The
// value on the temporary page does not count, and neither does the 3 in sourceProfiles_profile2
// until that profile is activated.
TEST_F(TemporaryProfile, ASettingIsProfiledOnlyWhenAnActiveProfileHoldsIt) {
  WriteTemporary("hdrShadowRecovery", 2);
  EXPECT_FALSE(IsTarnValueProfiled(root_.get(), "hdrShadowRecovery"));
  // sourceProfiles_profile1 is the catalogue's active source profile.
  ASSERT_TRUE(AddPageToTarnProfile(root_.get(), "sourceProfiles_profile2", "hdrSettings", &ApplianceReferenceTree));
  ASSERT_TRUE(SetTypedValue(AnsiString(), root_.get(),
                            u"profiles\\sourceProfiles\\sourceProfiles_profile2\\hdrSettings\\hdrShadowRecovery",
                            TypedValue::Integer(3)));
  EXPECT_FALSE(IsTarnValueProfiled(root_.get(), "hdrShadowRecovery"));
  ASSERT_TRUE(ActivateTarnProfile(root_.get(), "sourceProfiles_profile2"));
  EXPECT_TRUE(IsTarnValueProfiled(root_.get(), "hdrShadowRecovery"));
  // The active profile has the page but not this value, so having the page is not enough.
  EXPECT_FALSE(IsTarnValueProfiled(root_.get(), "hdrHighlightRecovery"));
  EXPECT_FALSE(IsTarnValueProfiled(root_.get(), ""));
}

}  // namespace
}  // namespace orl::appliancetest
