// The temporary profile through the public header: storing its values into a profile
// or the base settings, clearing it.
#include "appliance_api_support.h"

namespace orltest {
namespace {

const char kTemporaryPage[] = "profiles\\xtraProfiles\\temporary\\hdrSettings";
const char kCustomProfile[] = "profiles\\customProfileGroup1\\customProfileGroup1_profile1";

class TarnTemporary : public TarnTest {
 protected:
  void SetUp() override {
    TarnTest::SetUp();
    ASSERT_EQ(orlSettings_CreateTarnProfileGroup(h_, T("Rooms").c_str()), 1);
    ASSERT_TRUE(orlSettings_AddPageToTarnProfile(h_, "customProfileGroup1_profile1", "hdrSettings"));
    ASSERT_TRUE(SetInt(h_, std::string(kTemporaryPage) + "\\hdrShadowRecovery", 2));
    ASSERT_TRUE(SetInt(h_, std::string(kTemporaryPage) + "\\hdrHighlightRecovery", 4));
    orlSettings_SetTarnSetValueCallback(&TarnReports::Record, 0);
  }
};

TEST_F(TarnTemporary, StoringIntoACustomProfile) {
  EXPECT_EQ(GetInt(h_, "hdrShadowRecovery"), 2);  // the temporary value wins
  const int64_t revision = Revision(h_);
  ASSERT_EQ(orlSettings_StoreTemporaryValues(h_, "hdrSettings", T(kCustomProfile).c_str()), ORL_TRUE);
  EXPECT_EQ(Revision(h_), revision + 1);
  EXPECT_EQ(FileRevision(), revision + 1);

  const std::string page = std::string(kCustomProfile) + "\\hdrSettings";
  EXPECT_EQ(TarnReports::log(), (std::vector<std::string>{"root\\" + page + "\\hdrShadowRecovery integer 2",
                                                          "root\\" + page + "\\hdrHighlightRecovery integer 4"}));
  EXPECT_EQ(Children(h_, page, true).size(), 2u);
  EXPECT_TRUE(Children(h_, kTemporaryPage, true).empty());
  // The profile is not selected yet: the base settings answer.
  EXPECT_EQ(GetInt(h_, "hdrShadowRecovery"), 1);
  ASSERT_TRUE(orlSettings_ActivateTarnProfile(h_, "customProfileGroup1_profile1"));
  EXPECT_EQ(GetInt(h_, "hdrShadowRecovery"), 2);
  EXPECT_EQ(GetInt(h_, "hdrHighlightRecovery"), 4);
  EXPECT_EQ(GetInt(h_, "base\\hdrShadowRecovery"), 1);
}

TEST_F(TarnTemporary, StoringIntoTheBaseSettings) {
  ASSERT_EQ(orlSettings_StoreTemporaryValues(h_, "hdrSettings", nullptr), ORL_TRUE);
  EXPECT_EQ(TarnReports::log(),
            (std::vector<std::string>{"root\\settings\\hdrSettings\\hdrShadowRecovery integer 2",
                                      "root\\settings\\hdrSettings\\hdrHighlightRecovery integer 4"}));
  EXPECT_EQ(GetInt(h_, "base\\hdrShadowRecovery"), 2);
  EXPECT_EQ(GetInt(h_, "base\\hdrHighlightRecovery"), 4);
  EXPECT_TRUE(Children(h_, kTemporaryPage, true).empty());
  EXPECT_TRUE(Children(h_, std::string(kCustomProfile) + "\\hdrSettings", true).empty());
  // Nothing left to store.
  EXPECT_EQ(orlSettings_StoreTemporaryValues(h_, "hdrSettings", T("").c_str()), ORL_FALSE);
}

TEST_F(TarnTemporary, ATargetWithoutThePageChangesNothing) {
  const int64_t revision = Revision(h_);
  EXPECT_EQ(orlSettings_StoreTemporaryValues(h_, "hdrSettings",
                                             T("profiles\\sourceProfiles\\sourceProfiles_profile1").c_str()),
            ORL_FALSE);
  EXPECT_EQ(orlSettings_StoreTemporaryValues(h_, "noSuchPage", nullptr), ORL_FALSE);
  EXPECT_EQ(orlSettings_StoreTemporaryValues(h_, nullptr, nullptr), ORL_FALSE);
  EXPECT_EQ(Revision(h_), revision);
  EXPECT_EQ(Children(h_, kTemporaryPage, true).size(), 2u);
  EXPECT_TRUE(TarnReports::log().empty());
}

TEST_F(TarnTemporary, ClearingTwice) {
  ASSERT_TRUE(orlSettings_StoreTemporaryValues(h_, "hdrSettings", nullptr));
  // No page values remain, but the temporary profile's own four values do.
  const int64_t revision = Revision(h_);
  EXPECT_EQ(Children(h_, "profiles\\xtraProfiles\\temporary", true).size(), 4u);
  EXPECT_EQ(orlSettings_ClearTemporaryProfiles(h_), ORL_TRUE);
  EXPECT_EQ(FileRevision(), revision + 1);
  EXPECT_TRUE(Children(h_, "profiles\\xtraProfiles\\temporary", true).empty());
  EXPECT_EQ(orlSettings_ClearTemporaryProfiles(h_), ORL_FALSE);
  EXPECT_EQ(Revision(h_), revision + 1);
  // The pages stay.
  EXPECT_EQ(Children(h_, "profiles\\xtraProfiles\\temporary").size(), 17u);
}

TEST_F(TarnTemporary, ClearingRemovesPageValues) {
  ASSERT_TRUE(orlSettings_ClearTemporaryProfiles(h_));
  EXPECT_TRUE(Children(h_, kTemporaryPage, true).empty());
  EXPECT_EQ(GetInt(h_, "hdrShadowRecovery"), 1);
}

TEST_F(TarnTemporary, OnlyActiveProfilesCountAsSupplyingASetting) {
  // Held by the temporary profile only.
  EXPECT_EQ(orlSettings_IsTarnValueProfiled(h_, "hdrShadowRecovery"), ORL_FALSE);
  // sourceProfiles_profile1 is the active source profile of the catalogue.
  ASSERT_TRUE(orlSettings_AddPageToTarnProfile(h_, "sourceProfiles_profile1", "hdrSettings"));
  ASSERT_TRUE(SetInt(h_, "profiles\\sourceProfiles\\sourceProfiles_profile1\\hdrSettings\\hdrContrastRecovery", 3));
  EXPECT_EQ(orlSettings_IsTarnValueProfiled(h_, "hdrContrastRecovery"), ORL_TRUE);
  EXPECT_EQ(orlSettings_IsTarnValueProfiled(h_, "hdrShadowRecovery"), ORL_FALSE);
  ASSERT_TRUE(orlSettings_ActivateTarnProfile(h_, "sourceProfiles_profile2"));
  EXPECT_EQ(orlSettings_IsTarnValueProfiled(h_, "hdrContrastRecovery"), ORL_FALSE);
}

}  // namespace
}  // namespace orltest
