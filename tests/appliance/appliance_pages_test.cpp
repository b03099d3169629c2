// Profile pages and the inheritance of single settings.
#include "profiles/appliance/appliance_pages.h"

#include "appliance_test_support.h"
#include "profiles/appliance/appliance_categories.h"
#include "store/typed_access.h"

namespace orl::appliancetest {
namespace {

const char kShadow[] = "hdrShadowRecovery";  // settings\hdrSettings, 0..6, catalogue value 1

class TarnPages : public ApplianceTest {
 protected:
  bool AddPage(const char* id, const char* page) {
    return AddPageToTarnProfile(root_.get(), id, page, &ApplianceReferenceTree);
  }
  // Writes a setting into a profile's page the way the Set exports do.
  void Write(const std::string& pagePath, int32_t v) {
    ASSERT_TRUE(SetTypedValue(AnsiString(), root_.get(), AnsiToWide(pagePath + "\\" + kShadow), TypedValue::Integer(v)))
        << pagePath;
  }
};

TEST_F(TarnPages, ANewPageIsAnEmptyCopyOfTheBasePagesShape) {
  Recording();
  ASSERT_TRUE(AddPage("resProfiles_SD", "hdrSettings"));
  Ref<IFolder> base = Folder("settings\\hdrSettings");
  Ref<IFolder> page = Folder("profiles\\resProfiles\\resProfiles_SD\\hdrSettings");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Parent()->GetID(), "resProfiles_SD");
  EXPECT_EQ(page->Type_(), kKindFolder);
  EXPECT_EQ(page->GetName(), base->GetName());
  EXPECT_EQ(page->TabName(), base->TabName());
  EXPECT_EQ(page->TabVersion(), base->TabVersion());
  EXPECT_EQ(page->TabCompatible(), base->TabCompatible());
  EXPECT_EQ(page->Help(), base->Help());
  EXPECT_EQ(page->FolderCount() + page->ValueCount(), 0);
  EXPECT_TRUE(Reports().empty());

  // Twice, by id or by display name: refused.
  EXPECT_FALSE(AddPage("resProfiles_SD", "hdrSettings"));
  EXPECT_FALSE(AddPage("resProfiles_SD", WideToAnsi(base->GetName()).c_str()));
  EXPECT_EQ(ChildIds(Folder("profiles\\resProfiles\\resProfiles_SD").get()), "hdrSettings");
  EXPECT_FALSE(AddPage("resProfiles_SD", "noSuchPage"));
  EXPECT_FALSE(AddPage("resProfiles_none", "hdrSettings"));
  EXPECT_FALSE(AddPageToTarnProfile(root_.get(), "resProfiles_720", "hdrSettings", nullptr));
}

TEST_F(TarnPages, APageNamedByItsDisplayNameTakesTheBasePagesId) {
  const std::string name = WideToAnsi(Folder("settings\\hdrSettings")->GetName());
  ASSERT_NE(name, "hdrSettings");
  ASSERT_TRUE(AddPage("sourceProfiles_profile2", name.c_str()));
  EXPECT_EQ(ChildIds(Folder("profiles\\sourceProfiles\\sourceProfiles_profile2").get()), "hdrSettings");
}

TEST_F(TarnPages, DeletingAPageTakesItsValues) {
  ASSERT_TRUE(AddPage("resProfiles_SD", "hdrSettings"));
  Write("profiles\\resProfiles\\resProfiles_SD\\hdrSettings", 3);
  EXPECT_TRUE(DeletePageFromTarnProfile(root_.get(), "resProfiles_SD", "hdrSettings"));
  EXPECT_FALSE(DeletePageFromTarnProfile(root_.get(), "resProfiles_SD", "hdrSettings"));
  EXPECT_EQ(ChildIds(Folder("profiles\\resProfiles\\resProfiles_SD").get()), "");
  EXPECT_FALSE(DeletePageFromTarnProfile(root_.get(), "resProfiles_none", "hdrSettings"));
}

TEST_F(TarnPages, InheritanceRoundTrip) {
  const std::string sdPage = "profiles\\resProfiles\\resProfiles_SD\\hdrSettings";
  EXPECT_TRUE(IsInheritTarnSetting(root_.get(), "resProfiles_SD", "hdrSettings", kShadow));  // no page yet
  ASSERT_TRUE(AddPage("resProfiles_SD", "hdrSettings"));
  EXPECT_TRUE(IsInheritTarnSetting(root_.get(), "resProfiles_SD", "hdrSettings", kShadow));
  Write(sdPage, 3);
  EXPECT_FALSE(IsInheritTarnSetting(root_.get(), "resProfiles_SD", "hdrSettings", kShadow));
  // The test looks at the page's own values by id or name, any case.
  EXPECT_FALSE(IsInheritTarnSetting(root_.get(), "resProfiles_SD", "hdrSettings", "HDRSHADOWRECOVERY"));
  // Returning it to inheritance wants the exact id.
  EXPECT_FALSE(InheritTarnSetting(root_.get(), "resProfiles_SD", "hdrSettings", "HDRSHADOWRECOVERY"));
  EXPECT_TRUE(InheritTarnSetting(root_.get(), "resProfiles_SD", "hdrSettings", kShadow));
  EXPECT_TRUE(IsInheritTarnSetting(root_.get(), "resProfiles_SD", "hdrSettings", kShadow));
  EXPECT_FALSE(InheritTarnSetting(root_.get(), "resProfiles_SD", "hdrSettings", kShadow));
  EXPECT_NE(Folder(sdPage), nullptr);  // the page stays

  // An id without "_" names a folder below "profiles" directly.
  Write("profiles\\xtraProfiles\\temporary\\hdrSettings", 6);
  EXPECT_FALSE(IsInheritTarnSetting(root_.get(), "temporary", "hdrSettings", kShadow));
  EXPECT_TRUE(InheritTarnSetting(root_.get(), "temporary", "hdrSettings", kShadow));
  EXPECT_EQ(ValueIds(Folder("profiles\\xtraProfiles\\temporary\\hdrSettings").get()), "");
}

TEST_F(TarnPages, ReadsFallBackThroughTheSourcesInLookupOrder) {
  ASSERT_EQ(CreateTarnCategory(root_.get(), u"Custom"), 1);
  ASSERT_TRUE(ActivateTarnProfile(root_.get(), "customProfileGroup1_profile1"));
  for (const char* id : {"customProfileGroup1_profile1", "sourceProfiles_profile1", "resProfiles_SD", "resProfiles_720"})
    ASSERT_TRUE(AddPage(id, "hdrSettings")) << id;
  Folder("profiles\\resProfiles\\resProfiles_SD")->SetTarnProfileActive(true);
  Folder("profiles\\resProfiles\\resProfiles_720")->SetTarnProfileActive(true);
  // Written from the last source to the first: a write into the profile in effect
  // removes the temporary value.
  Write("profiles\\resProfiles\\resProfiles_720\\hdrSettings", 2);
  Write("profiles\\resProfiles\\resProfiles_SD\\hdrSettings", 3);
  Write("profiles\\sourceProfiles\\sourceProfiles_profile1\\hdrSettings", 4);
  Write("profiles\\customProfileGroup1\\customProfileGroup1_profile1\\hdrSettings", 5);
  Write("profiles\\xtraProfiles\\temporary\\hdrSettings", 6);

  EXPECT_EQ(Read(kShadow), 6);
  ASSERT_TRUE(InheritTarnSetting(root_.get(), "temporary", "hdrSettings", kShadow));
  EXPECT_EQ(Read(kShadow), 5);
  ASSERT_TRUE(InheritTarnSetting(root_.get(), "customProfileGroup1_profile1", "hdrSettings", kShadow));
  EXPECT_EQ(Read(kShadow), 4);
  ASSERT_TRUE(InheritTarnSetting(root_.get(), "sourceProfiles_profile1", "hdrSettings", kShadow));
  EXPECT_EQ(Read(kShadow), 3);
  // The first active signal profile holding the page has the last word in its category:
  // with its value gone, the base settings answer, not the next signal profile.
  ASSERT_TRUE(InheritTarnSetting(root_.get(), "resProfiles_SD", "hdrSettings", kShadow));
  EXPECT_EQ(Read(kShadow), 1);
  ASSERT_TRUE(DeletePageFromTarnProfile(root_.get(), "resProfiles_SD", "hdrSettings"));
  EXPECT_EQ(Read(kShadow), 2);
  ASSERT_TRUE(InheritTarnSetting(root_.get(), "resProfiles_720", "hdrSettings", kShadow));
  EXPECT_EQ(Read(kShadow), 1);
}

TEST_F(TarnPages, InheritanceByPath) {
  ASSERT_TRUE(AddPage("resProfiles_SD", "hdrSettings"));
  const std::string page = "profiles\\resProfiles\\resProfiles_SD\\hdrSettings";
  const struct {
    const char16_t* path;
    bool removes;
  } cases[] = {
      {u"resProfiles\\resProfiles_SD\\hdrSettings\\hdrShadowRecovery", true},  // "profiles\" put in front
      {u"profiles\\resProfiles\\resProfiles_SD\\hdrSettings\\hdrShadowRecovery", true},
      {u"PROFILES\\resProfiles\\resProfiles_SD\\hdrShadowRecovery", true},  // found below the folder
      {u"resProfiles\\resProfiles_SD\\hdrSettings\\noSuchValue", false},
      {u"resProfiles\\noSuchProfile\\hdrShadowRecovery", false},
      {u"hdrShadowRecovery", false},  // no backslash
      {u"", false},
  };
  for (const auto& c : cases) {
    Write(page, 3);
    EXPECT_EQ(InheritTarnSettingByPath(root_.get(), c.path), c.removes) << WideToUtf8(c.path);
    EXPECT_EQ(ValueIds(Folder(page).get()), c.removes ? "" : kShadow) << WideToUtf8(c.path);
  }
  // The base settings are not below "profiles".
  EXPECT_FALSE(InheritTarnSettingByPath(root_.get(), u"settings\\hdrSettings\\hdrShadowRecovery"));
  EXPECT_NE(Value("settings\\hdrSettings\\hdrShadowRecovery"), nullptr);
}

}  // namespace
}  // namespace orl::appliancetest
