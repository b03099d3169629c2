// The appliance's re-check through the public header: the signal profiles it marks are
// seen through the values their pages supply.
#include "appliance_api_support.h"

namespace orltest {
namespace {

const char kShadow[] = "hdrShadowRecovery";  // catalogue value 1

class TarnRecheck : public TarnTest {
 protected:
  // Gives the signal profile a page whose hdrShadowRecovery is v.
  void Override(const char* category, const char* profile, int32_t v) {
    ASSERT_TRUE(orlSettings_AddPageToTarnProfile(h_, profile, "hdrSettings")) << profile;
    ASSERT_TRUE(SetInt(h_, std::string("profiles\\") + category + "\\" + profile + "\\hdrSettings\\" + kShadow, v));
  }
  void Recheck(const char* numberNames, const std::vector<double>& numbers, const char* boolNames = nullptr,
               const std::vector<orlBool>& flags = {}) {
    numbers_ = numbers;
    flags_ = flags;
    orlSettings_SetProfileRuleInfos(h_, numberNames, boolNames, nullptr, numbers_.data(), flags_.data(), nullptr);
    orlSettings_RecheckProfiles(h_);
  }
  std::vector<double> numbers_;
  std::vector<orlBool> flags_;
};

TEST_F(TarnRecheck, TheFirstRecheckRaisesTheRevisionWithoutSavingAndARepeatDoesNot) {
  const int64_t revision = Revision(h_);
  orlSettings_RecheckProfiles(h_);  // no properties: the "_else" profiles and friends apply
  EXPECT_EQ(Revision(h_), revision + 1);
  EXPECT_EQ(FileRevision(), -1);
  orlSettings_RecheckProfiles(h_);
  EXPECT_EQ(Revision(h_), revision + 1);
}

TEST_F(TarnRecheck, ResolutionSelectsTheFirstProfileThatFits) {
  Override("resProfiles", "resProfiles_SD", 5);
  Override("resProfiles", "resProfiles_1080", 3);
  const struct {
    double w, h;
    int32_t read;
  } cases[] = {
      {1920, 1080, 3}, {720, 576, 5}, {2048, 1080.1, 3}, {1280, 720, 3}, {3840, 2160, 1}, {0, 0, 1},
  };
  for (const auto& c : cases) {
    Recheck("uncroppedsrcwidth|uncroppedsrcheight", {c.w, c.h});
    EXPECT_EQ(GetInt(h_, kShadow), c.read) << c.w << "x" << c.h;
  }
}

TEST_F(TarnRecheck, FrameRateAspectRatioAndGamut) {
  Override("fpsProfiles", "fpsProfiles_24p", 2);
  Override("fpsProfiles", "fpsProfiles_60p", 6);
  Recheck("srcfps", {23.976});
  EXPECT_EQ(GetInt(h_, kShadow), 2);
  Recheck("srcfps", {25});
  EXPECT_EQ(GetInt(h_, kShadow), 6);  // 25p and above, the first holding the page is 60p
  Recheck("srcfps", {59.94});
  EXPECT_EQ(GetInt(h_, kShadow), 6);
  Recheck("srcfps", {0});
  EXPECT_EQ(GetInt(h_, kShadow), 1);
  // The first of two entries counts.
  Recheck("srcfps|srcfps", {23.976, 59.94});
  EXPECT_EQ(GetInt(h_, kShadow), 2);

  ASSERT_TRUE(orlSettings_DeleteTarnProfileGroup(h_, "fpsProfiles"));
  Override("arProfiles", "arProfiles_2.39", 4);
  Recheck("profilear", {2.40});
  EXPECT_EQ(GetInt(h_, kShadow), 4);
  Recheck("profilear", {1.78});
  EXPECT_EQ(GetInt(h_, kShadow), 1);

  ASSERT_TRUE(orlSettings_DeleteTarnProfileGroup(h_, "arProfiles"));
  Override("gamutProfiles", "gamutProfiles_709", 3);
  Recheck("gamutindex", {2});
  EXPECT_EQ(GetInt(h_, kShadow), 3);
  Recheck("gamutindex", {1});
  EXPECT_EQ(GetInt(h_, kShadow), 1);
}

TEST_F(TarnRecheck, FlagProfilesAreConsultedInTurn) {
  // In the flag category every active profile holding the page is tried.
  ASSERT_TRUE(orlSettings_AddPageToTarnProfile(h_, "flagProfiles_Hdr", "hdrSettings"));
  Override("flagProfiles", "flagProfiles_Pq", 4);
  Override("flagProfiles", "flagProfiles_10bit", 6);
  Recheck("srcbits", {10}, "hdr|hlg", {ORL_TRUE, ORL_FALSE});
  EXPECT_EQ(GetInt(h_, kShadow), 4);
  Recheck("srcbits", {10}, "hdr|hlg", {ORL_TRUE, ORL_TRUE});
  EXPECT_EQ(GetInt(h_, kShadow), 6);
  Recheck("srcbits", {8}, "hdr|hlg", {ORL_TRUE, ORL_TRUE});
  EXPECT_EQ(GetInt(h_, kShadow), 1);
}

TEST_F(TarnRecheck, FlagsLiveInMemoryOnly) {
  Override("resProfiles", "resProfiles_SD", 5);
  Recheck("uncroppedsrcwidth|uncroppedsrcheight", {720, 576});
  ASSERT_EQ(GetInt(h_, kShadow), 5);
  Reopen();
  EXPECT_EQ(GetInt(h_, kShadow), 1);
}

}  // namespace
}  // namespace orltest
