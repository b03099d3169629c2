// Appliance categories, profiles, pages, inheritance and the page listing through the
// public header.
#include "appliance_api_support.h"

namespace orltest {
namespace {

const char kShadow[] = "hdrShadowRecovery";  // settings\hdrSettings, 0..6, catalogue value 1
const char kSdPage[] = "profiles\\resProfiles\\resProfiles_SD\\hdrSettings";

using TarnProfiles = TarnTest;

TEST_F(TarnProfiles, CustomCategoriesAreNumberedFromOneAndReuseGaps) {
  ASSERT_EQ(FileRevision(), -1);
  EXPECT_EQ(orlSettings_CreateTarnProfileGroup(h_, T("Rooms").c_str()), 1);
  EXPECT_EQ(Revision(h_), 2);
  EXPECT_EQ(FileRevision(), 2);
  EXPECT_EQ(Children(h_, "profiles").back(), "customProfileGroup1:Rooms:folder");
  EXPECT_EQ(Children(h_, "profiles\\customProfileGroup1"),
            (std::vector<std::string>{"customProfileGroup1_profile1:Profile 1:profile"}));
  EXPECT_EQ(Children(h_, "profiles\\customProfileGroup1", true),
            (std::vector<std::string>{"activeProfileId:active profile id:integer"}));
  EXPECT_EQ(GetInt(h_, "profiles\\customProfileGroup1\\activeProfileId"), 0);
  EXPECT_EQ(orlSettings_IsActiveTarnProfile(h_, "customProfileGroup1_profile1"), ORL_FALSE);

  EXPECT_EQ(orlSettings_CreateTarnProfileGroup(h_, T("Halls").c_str()), 2);
  EXPECT_EQ(orlSettings_DeleteTarnProfileGroup(h_, "customProfileGroup1"), ORL_TRUE);
  EXPECT_EQ(FileRevision(), 4);
  EXPECT_EQ(orlSettings_DeleteTarnProfileGroup(h_, "customProfileGroup1"), ORL_FALSE);
  EXPECT_EQ(Revision(h_), 4);
  EXPECT_EQ(orlSettings_CreateTarnProfileGroup(h_, T("Again").c_str()), 1);

  // A profile id names its category.
  EXPECT_EQ(orlSettings_CreateTarnProfile(h_, "customProfileGroup2_profile1", T("Second").c_str()), 2);
  EXPECT_EQ(Children(h_, "profiles\\customProfileGroup2").back(), "customProfileGroup2_profile2:Second:profile");
  EXPECT_EQ(orlSettings_CreateTarnProfile(h_, "customProfileGroup7", T("X").c_str()), 0);
  EXPECT_EQ(orlSettings_CreateTarnProfile(h_, nullptr, T("X").c_str()), 0);
  EXPECT_EQ(Revision(h_), 6);

  EXPECT_EQ(orlSettings_RenameTarnProfileGroup(h_, "customProfileGroup2_profile2", T("Halls 2").c_str()), ORL_TRUE);
  EXPECT_EQ(orlSettings_RenameTarnProfile(h_, "customProfileGroup2_profile2", T("Big hall").c_str()), ORL_TRUE);
  EXPECT_EQ(orlSettings_RenameTarnProfile(h_, "customProfileGroup2_profile9", T("X").c_str()), ORL_FALSE);
  EXPECT_EQ(FileRevision(), 8);

  // Everything survives a restart, the profiles with their kind.
  Reopen();
  EXPECT_EQ(Children(h_, "profiles\\customProfileGroup2"),
            (std::vector<std::string>{"customProfileGroup2_profile1:Profile 1:profile",
                                      "customProfileGroup2_profile2:Big hall:profile"}));
  EXPECT_NE(PageProfiles(h_, "hdrSettings", 2).find("customProfileGroup2_profile2|Halls 2: Big hall|"),
            std::string::npos);
}

TEST_F(TarnProfiles, ActivationSelectsByNumberAndSaves) {
  EXPECT_EQ(orlSettings_IsActiveTarnProfile(h_, "sourceProfiles_profile1"), ORL_TRUE);
  ASSERT_EQ(orlSettings_ActivateTarnProfile(h_, "sourceProfiles_profile3"), ORL_TRUE);
  EXPECT_EQ(GetInt(h_, "profiles\\sourceProfiles\\activeProfileId"), 3);
  EXPECT_EQ(FileRevision(), 2);
  EXPECT_EQ(orlSettings_IsActiveTarnProfile(h_, "sourceProfiles_profile3"), ORL_TRUE);
  EXPECT_EQ(orlSettings_IsActiveTarnProfile(h_, "sourceProfiles_profile1"), ORL_FALSE);
  EXPECT_EQ(orlSettings_ActivateTarnProfile(h_, "resProfiles_SD"), ORL_FALSE);
  EXPECT_EQ(orlSettings_ActivateTarnProfile(h_, "sourceProfiles_profileX"), ORL_FALSE);
  EXPECT_EQ(orlSettings_IsActiveTarnProfile(h_, "resProfiles_SD"), ORL_FALSE);
  EXPECT_EQ(Revision(h_), 2);

  // Deleting the active profile leaves its number selected, naming nothing.
  EXPECT_EQ(orlSettings_DeleteTarnProfile(h_, "sourceProfiles_profile3"), ORL_TRUE);
  EXPECT_EQ(GetInt(h_, "profiles\\sourceProfiles\\activeProfileId"), 3);
  EXPECT_EQ(orlSettings_DeleteTarnProfile(h_, "sourceProfiles_profile3"), ORL_FALSE);
}

TEST_F(TarnProfiles, PagesAndInheritanceRoundTrip) {
  ASSERT_EQ(orlSettings_AddPageToTarnProfile(h_, "resProfiles_SD", "hdrSettings"), ORL_TRUE);
  EXPECT_EQ(Revision(h_), 2);
  const std::vector<std::string> base = Children(h_, "settings");
  std::string basePage;
  for (const auto& c : base)
    if (c.rfind("hdrSettings:", 0) == 0) basePage = c;
  EXPECT_EQ(Children(h_, "profiles\\resProfiles\\resProfiles_SD"), (std::vector<std::string>{basePage}));
  EXPECT_TRUE(Children(h_, kSdPage, true).empty());
  EXPECT_EQ(orlSettings_AddPageToTarnProfile(h_, "resProfiles_SD", "hdrSettings"), ORL_FALSE);
  EXPECT_EQ(orlSettings_AddPageToTarnProfile(h_, "resProfiles_SD", "noSuchPage"), ORL_FALSE);
  EXPECT_EQ(Revision(h_), 2);

  // A 576-line source makes the SD profile apply.
  const double numbers[] = {720, 576};
  orlSettings_SetProfileRuleInfos(h_, "uncroppedsrcwidth|uncroppedsrcheight", nullptr, nullptr, numbers, nullptr,
                                  nullptr);
  orlSettings_RecheckProfiles(h_);

  EXPECT_EQ(orlSettings_IsInheritTarnSetting(h_, "resProfiles_SD", "hdrSettings", kShadow), ORL_TRUE);
  ASSERT_TRUE(SetInt(h_, std::string(kSdPage) + "\\" + kShadow, 5));
  EXPECT_EQ(GetInt(h_, kShadow), 5);
  EXPECT_EQ(orlSettings_IsTarnValueProfiled(h_, kShadow), ORL_TRUE);
  EXPECT_EQ(orlSettings_IsInheritTarnSetting(h_, "resProfiles_SD", "hdrSettings", kShadow), ORL_FALSE);
  const int64_t before = Revision(h_);
  EXPECT_EQ(orlSettings_InheritTarnSetting(h_, "resProfiles_SD", "hdrSettings", kShadow), ORL_TRUE);
  EXPECT_EQ(FileRevision(), before + 1);
  EXPECT_EQ(orlSettings_IsInheritTarnSetting(h_, "resProfiles_SD", "hdrSettings", kShadow), ORL_TRUE);
  EXPECT_EQ(GetInt(h_, kShadow), 1);  // the base settings again
  EXPECT_EQ(orlSettings_IsTarnValueProfiled(h_, kShadow), ORL_FALSE);
  EXPECT_EQ(orlSettings_InheritTarnSetting(h_, "resProfiles_SD", "hdrSettings", kShadow), ORL_FALSE);

  // The same by path, with or without "profiles\" in front.
  ASSERT_TRUE(SetInt(h_, std::string(kSdPage) + "\\" + kShadow, 5));
  EXPECT_EQ(orlSettings_InheritTarnSetting2(h_, T("resProfiles\\resProfiles_SD\\hdrSettings\\hdrShadowRecovery").c_str()),
            ORL_TRUE);
  EXPECT_EQ(GetInt(h_, kShadow), 1);
  ASSERT_TRUE(SetInt(h_, std::string(kSdPage) + "\\" + kShadow, 5));
  EXPECT_EQ(orlSettings_InheritTarnSetting2(h_, T(std::string(kSdPage) + "\\" + kShadow).c_str()), ORL_TRUE);
  EXPECT_EQ(orlSettings_InheritTarnSetting2(h_, T(kShadow).c_str()), ORL_FALSE);
  EXPECT_EQ(orlSettings_InheritTarnSetting2(h_, nullptr), ORL_FALSE);

  EXPECT_EQ(orlSettings_DeletePageFromTarnProfile(h_, "resProfiles_SD", "hdrSettings"), ORL_TRUE);
  EXPECT_EQ(orlSettings_DeletePageFromTarnProfile(h_, "resProfiles_SD", "hdrSettings"), ORL_FALSE);
}

TEST_F(TarnProfiles, TheFourListingModes) {
  ASSERT_EQ(orlSettings_CreateTarnProfileGroup(h_, T("Rooms").c_str()), 1);
  ASSERT_EQ(orlSettings_CreateTarnProfile(h_, "customProfileGroup1", T("Cinema|Night").c_str()), 2);
  ASSERT_TRUE(orlSettings_ActivateTarnProfile(h_, "customProfileGroup1_profile2"));
  ASSERT_TRUE(orlSettings_ActivateTarnProfile(h_, "displayProfiles_profile4"));
  for (const char* id : {"resProfiles_SD", "sourceProfiles_profile2", "customProfileGroup1_profile2"})
    ASSERT_TRUE(orlSettings_AddPageToTarnProfile(h_, id, "hdrSettings")) << id;
  const int64_t revision = Revision(h_);

  EXPECT_EQ(PageProfiles(h_, "hdrSettings", 1),
            "temporary|Special Profiles: Temporary Profile|"
            "resProfiles_SD|Incoming Resolution: SD (or Lower)|"
            "sourceProfiles_profile2|Source Devices: Device 2|"
            "customProfileGroup1_profile2|Rooms: Cinema/Night|");

  std::string selectable;
  for (int i = 1; i <= 8; ++i)
    selectable += "sourceProfiles_profile" + std::to_string(i) + "|Source Devices: " + (i == 1 ? "*" : "") +
                  "Device " + std::to_string(i) + "|";
  for (int i = 1; i <= 4; ++i)
    selectable += "displayProfiles_profile" + std::to_string(i) + "|Displays: " + (i == 4 ? "*" : "") + "Display " +
                  std::to_string(i) + "|";
  selectable += "customProfileGroup1_profile1|Rooms: Profile 1|customProfileGroup1_profile2|Rooms: *Cinema/Night|";
  EXPECT_EQ(PageProfiles(h_, "hdrSettings", 2), selectable);

  const std::string targets = PageProfiles(h_, "hdrSettings", 3);
  EXPECT_EQ(targets.find("temporary"), std::string::npos);
  // The custom category comes last, and its "_new" entry after its last profile.
  const std::string tail =
      "customProfileGroup1_profile1|Rooms: Profile 1|"
      "customProfileGroup1_profile2|Rooms: *Cinema/Night|"
      "customProfileGroup1_new|Rooms: Save to New Profile|";
  ASSERT_GE(targets.size(), tail.size());
  EXPECT_EQ(targets.substr(targets.size() - tail.size()), tail);
  EXPECT_NE(targets.find("resProfiles_SD|Incoming Resolution: *SD (or Lower)|resProfiles_720|"), std::string::npos);
  EXPECT_NE(targets.find("sourceProfiles_profile1|Source Devices: Device 1|"
                         "sourceProfiles_profile2|Source Devices: *Device 2|"),
            std::string::npos);

  const std::string others = PageProfiles(h_, "hdrSettings", 0);
  EXPECT_EQ(others.find("resProfiles_SD|"), std::string::npos);
  EXPECT_NE(others.find("resProfiles_720|Incoming Resolution: 720p (or Lower)|"), std::string::npos);
  EXPECT_NE(others.find("flagProfiles_Interlaced|Incoming Flags: Interlaced|"), std::string::npos);

  EXPECT_EQ(PageProfiles(h_, "hdrSettings", 4), "<null>");
  EXPECT_EQ(PageProfiles(h_, "noSuchPage", 1), "<null>");
  EXPECT_EQ(Revision(h_), revision);
}

}  // namespace
}  // namespace orltest
