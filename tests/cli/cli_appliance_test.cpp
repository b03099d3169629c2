// The appliance edition end to end: the same program under the appliance's name, its
// categories, profiles and pages, inheritance, the temporary profile and the page
// listings.
#include "cli_test_support.h"

namespace orlclitest {
namespace {

const std::string kProfile = "customProfileGroup1_profile1";
const std::string kProfilePath = "profiles\\customProfileGroup1\\" + kProfile;
const std::string kShadow = "hdrShadowRecovery";  // settings\hdrSettings, 0..6, default 1

class CliApplianceTest : public CliTest {
 protected:
  // A custom category whose first profile is active and overrides hdrSettings.
  void MakeCustomProfile() {
    Result made = Appliance({"create-category", "Mine"});
    ASSERT_EQ(made.code, 0) << made;
    ASSERT_EQ(made.Line(), "customProfileGroup1");
    ASSERT_EQ(Appliance({"add-page", kProfile, "hdrSettings"}).code, 0);
    ASSERT_EQ(Appliance({"activate-tarn-profile", kProfile}).code, 0);
  }
};

TEST_F(CliApplianceTest, TheAppliancesNameSelectsItsEdition) {
  auto doc = Appliance({"--json"}).Json();
  EXPECT_EQ(doc["edition"], "appliance");
  auto categories = Appliance({"categories", "--json"}).Json()["categories"];
  const nlohmann::json* source = nullptr;
  for (const auto& c : categories) {
    if (c["id"] == "sourceProfiles") source = &c;
    if (c["id"] == "resProfiles") EXPECT_EQ(c["selectable"], false);
  }
  ASSERT_NE(source, nullptr) << categories.dump();
  EXPECT_EQ((*source)["selectable"], true);
  EXPECT_EQ((*source)["profiles"][0]["active"], true);
  EXPECT_EQ((*source)["profiles"][1]["active"], false);

  // The renderer's program refuses them.
  Result renderer = Tool({"categories"});
  EXPECT_EQ(renderer.code, 1) << renderer;
  EXPECT_NE(renderer.err.find("TarnRender"), std::string::npos) << renderer;
  EXPECT_TRUE(OneLine(renderer.err)) << renderer;
}

TEST_F(CliApplianceTest, CategoriesAndProfilesAreNumberedAndManaged) {
  EXPECT_EQ(Appliance({"create-category", "One"}).Line(), "customProfileGroup1");
  EXPECT_EQ(Appliance({"create-category", "Two"}).Line(), "customProfileGroup2");
  EXPECT_EQ(Appliance({"create-tarn-profile", "customProfileGroup2_profile1", "Next"}).Line(),
            "customProfileGroup2_profile2");
  ASSERT_EQ(Appliance({"rename-tarn-profile", "customProfileGroup2_profile2", "Later"}).code, 0);
  ASSERT_EQ(Appliance({"rename-category", "customProfileGroup2", "Second"}).code, 0);
  ASSERT_EQ(Appliance({"delete-category", "customProfileGroup1"}).code, 0);
  EXPECT_EQ(Appliance({"create-category", "Again"}).Line(), "customProfileGroup1");

  auto categories = Appliance({"categories", "--json"}).Json()["categories"];
  bool renamed = false;
  for (const auto& c : categories) {
    if (c["id"] != "customProfileGroup2") continue;
    EXPECT_EQ(c["name"], "Second");
    ASSERT_EQ(c["profiles"].size(), 2u);
    EXPECT_EQ(c["profiles"][1]["name"], "Later");
    renamed = true;
  }
  EXPECT_TRUE(renamed) << categories.dump();

  ASSERT_EQ(Appliance({"delete-tarn-profile", "customProfileGroup2_profile2"}).code, 0);
  struct Refused {
    std::vector<std::string> args;
  } refused[] = {
      {{"delete-tarn-profile", "customProfileGroup2_profile2"}},
      {{"rename-category", "noSuchCategory", "x"}},
      {{"create-tarn-profile", "noSuchCategory", "x"}},
      {{"activate-tarn-profile", "resProfiles_SD"}},  // chosen by the signal, not by hand
      {{"add-page", "customProfileGroup2_profile1", "noSuchPage"}},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.args[0] + " " + r.args[1]);
    Result run = Appliance(r.args);
    EXPECT_EQ(run.code, 1) << run;
    EXPECT_TRUE(OneLine(run.err)) << run;
  }
}

TEST_F(CliApplianceTest, ProfilePagesOverrideAndInherit) {
  MakeCustomProfile();
  EXPECT_EQ(Appliance({"get", kShadow}).Line(), "1");
  EXPECT_EQ(Appliance({"is-inherited", kProfile, "hdrSettings", kShadow}).Line(), "inherited");
  // The first write creates the value in the page.
  ASSERT_EQ(Appliance({"set", kProfilePath + "\\hdrSettings\\" + kShadow, "4"}).code, 0);
  EXPECT_EQ(Appliance({"get", kShadow}).Line(), "4");
  EXPECT_EQ(Appliance({"is-inherited", kProfile, "hdrSettings", kShadow}).Line(), "overridden");
  EXPECT_EQ(Appliance({"is-profiled", kShadow, "--json"}).Json()["profiled"], true);
  Result range = Appliance({"set", kProfilePath + "\\hdrSettings\\" + kShadow, "7"});
  EXPECT_EQ(range.code, 1) << range;
  EXPECT_NE(range.err.find("which allows 0..6."), std::string::npos) << range;

  auto holding = Appliance({"page-profiles", "hdrSettings", "--json"}).Json()["profiles"];
  bool listed = false;
  for (const auto& p : holding) listed = listed || (p["id"] == kProfile && p["label"] == "Mine: Profile 1");
  EXPECT_TRUE(listed) << holding.dump();
  auto selectable = Appliance({"page-profiles", "hdrSettings", "--mode", "selectable", "--json"}).Json()["profiles"];
  bool marked = false;
  for (const auto& p : selectable) marked = marked || (p["id"] == kProfile && p["marked"] == true);
  EXPECT_TRUE(marked) << selectable.dump();
  EXPECT_EQ(Appliance({"page-profiles", "hdrSettings", "--mode", "sometimes"}).code, 2);

  ASSERT_EQ(Appliance({"inherit", kProfile, "hdrSettings", kShadow}).code, 0);
  EXPECT_EQ(Appliance({"get", kShadow}).Line(), "1");
  EXPECT_EQ(Appliance({"inherit", kProfile, "hdrSettings", kShadow}).code, 1);
  ASSERT_EQ(Appliance({"set", kProfilePath + "\\hdrSettings\\" + kShadow, "5"}).code, 0);
  ASSERT_EQ(Appliance({"inherit", "customProfileGroup1\\" + kProfile + "\\hdrSettings\\" + kShadow}).code, 0);
  EXPECT_EQ(Appliance({"get", kShadow}).Line(), "1");
  ASSERT_EQ(Appliance({"delete-page", kProfile, "hdrSettings"}).code, 0);
  EXPECT_EQ(Appliance({"delete-page", kProfile, "hdrSettings"}).code, 1);
}

TEST_F(CliApplianceTest, TemporaryValuesAreStoredOrCleared) {
  MakeCustomProfile();
  const std::string temporary = "profiles\\xtraProfiles\\temporary\\hdrSettings\\" + kShadow;
  ASSERT_EQ(Appliance({"set", temporary, "2"}).code, 0);
  EXPECT_EQ(Appliance({"get", kShadow}).Line(), "2");  // the temporary value wins
  ASSERT_EQ(Appliance({"store-temporary", "hdrSettings", kProfilePath}).code, 0);
  EXPECT_EQ(Appliance({"get", kProfilePath + "\\hdrSettings\\" + kShadow}).Line(), "2");
  EXPECT_EQ(Appliance({"store-temporary", "hdrSettings", kProfilePath}).code, 1);  // nothing left to store

  // A binary value of the temporary profile, through the bare id.
  ASSERT_EQ(Appliance({"set", "tmpHoldAR", "01 ff 7e"}).code, 0);
  auto held = Appliance({"get", "tmpHoldAR", "--json"}).Json();
  EXPECT_EQ(held["kind"], "binary");
  EXPECT_EQ(held["value"], "01ff7e");
  EXPECT_EQ(Appliance({"set", "tmpHoldAR", "0g"}).code, 1);

  ASSERT_EQ(Appliance({"set", temporary, "3"}).code, 0);
  ASSERT_EQ(Appliance({"clear-temporary"}).code, 0);
  EXPECT_EQ(Appliance({"get", kShadow}).Line(), "2");  // the profile's value again
  EXPECT_EQ(Appliance({"get", "tmpHoldAR", "--json"}).Json()["value"], "");
}

}  // namespace
}  // namespace orlclitest
