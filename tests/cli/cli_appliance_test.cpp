// The appliance edition end to end: the same program under the appliance's name, its
// categories, profiles and pages, inheritance, the temporary profile and the page
// listings.
#include "cli_test_support.h"

namespace orlclitest {
namespace {

const std::string kProfile = "customProfileGroup1_profile1";
// Spells the ids a fresh store hands out: the first custom category is customProfileGroup1 and its
// first profile adds _profile1. The tests therefore create their category before using these
// paths.
const std::string kProfilePath = "profiles\\customProfileGroup1\\" + kProfile;
const std::string kShadow = "hdrShadowRecovery";  // settings\hdrSettings, 0..6, default 1

// Commands run as separate invocations, so a step sees an earlier one through the stored settings.
// Exit code 0 means done, 1 a refused request and 2 a command line that is wrong in itself.
class CliApplianceTest : public CliTest {
 protected:
  // A custom category whose first profile is active and overrides hdrSettings.
  void MakeCustomProfile() {
    // The new id is checked because kProfile has it built in; any other number would send the
    // following commands to a profile that does not exist. A failed ASSERT ends this helper but
    // not the calling test.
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
  // Points into the local categories array, which must outlive it and stay unchanged until the
  // last use below.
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
  // The category may be named through one of its profiles: given customProfileGroup2_profile1, the
  // command adds the next number to that profile's category.
  EXPECT_EQ(Appliance({"create-tarn-profile", "customProfileGroup2_profile1", "Next"}).Line(),
            "customProfileGroup2_profile2");
  ASSERT_EQ(Appliance({"rename-tarn-profile", "customProfileGroup2_profile2", "Later"}).code, 0);
  ASSERT_EQ(Appliance({"rename-category", "customProfileGroup2", "Second"}).code, 0);
  ASSERT_EQ(Appliance({"delete-category", "customProfileGroup1"}).code, 0);
  // The lowest free number is reused: with 1 deleted and 2 still taken, the new category becomes 1
  // and not 3.
  EXPECT_EQ(Appliance({"create-category", "Again"}).Line(), "customProfileGroup1");

  auto categories = Appliance({"categories", "--json"}).Json()["categories"];
  // Records that the category was met, since the checks inside the loop would be skipped unnoticed
  // if it were missing from the list.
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
  // The trace prints the first two arguments, so a row needs at least two. The first row repeats
  // the deletion above, which shows that it was saved.
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.args[0] + " " + r.args[1]);
    Result run = Appliance(r.args);
    EXPECT_EQ(run.code, 1) << run;
    EXPECT_TRUE(OneLine(run.err)) << run;
  }
}

TEST_F(CliApplianceTest, ProfilePagesOverrideAndInherit) {
  MakeCustomProfile();
  // The profile is active and has the page, but the page holds no value yet, so the base setting's
  // 1 comes through.
  EXPECT_EQ(Appliance({"get", kShadow}).Line(), "1");
  EXPECT_EQ(Appliance({"is-inherited", kProfile, "hdrSettings", kShadow}).Line(), "inherited");
  // The first write creates the value in the page.
  ASSERT_EQ(Appliance({"set", kProfilePath + "\\hdrSettings\\" + kShadow, "4"}).code, 0);
  EXPECT_EQ(Appliance({"get", kShadow}).Line(), "4");
  EXPECT_EQ(Appliance({"is-inherited", kProfile, "hdrSettings", kShadow}).Line(), "overridden");
  EXPECT_EQ(Appliance({"is-profiled", kShadow, "--json"}).Json()["profiled"], true);
  // One above the maximum of 6; the profile's value is held to the range of the base setting.
  Result range = Appliance({"set", kProfilePath + "\\hdrSettings\\" + kShadow, "7"});
  EXPECT_EQ(range.code, 1) << range;
  EXPECT_NE(range.err.find("which allows 0..6."), std::string::npos) << range;

  auto holding = Appliance({"page-profiles", "hdrSettings", "--json"}).Json()["profiles"];
  bool listed = false;
  // The label joins the category's name and the profile's name, here Mine and Profile 1. The loop
  // leaves the position in the list open.
  for (const auto& p : holding) listed = listed || (p["id"] == kProfile && p["label"] == "Mine: Profile 1");
  EXPECT_TRUE(listed) << holding.dump();
  auto selectable = Appliance({"page-profiles", "hdrSettings", "--mode", "selectable", "--json"}).Json()["profiles"];
  bool marked = false;
  for (const auto& p : selectable) marked = marked || (p["id"] == kProfile && p["marked"] == true);
  EXPECT_TRUE(marked) << selectable.dump();
  EXPECT_EQ(Appliance({"page-profiles", "hdrSettings", "--mode", "sometimes"}).code, 2);

  ASSERT_EQ(Appliance({"inherit", kProfile, "hdrSettings", kShadow}).code, 0);
  EXPECT_EQ(Appliance({"get", kShadow}).Line(), "1");
  // Nothing is left to remove, so a repeated inherit is refused instead of passing quietly.
  EXPECT_EQ(Appliance({"inherit", kProfile, "hdrSettings", kShadow}).code, 1);
  ASSERT_EQ(Appliance({"set", kProfilePath + "\\hdrSettings\\" + kShadow, "5"}).code, 0);
  // The short form takes one path, which may leave out the leading profiles folder.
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
  // Moves the 2 out of the temporary page into the profile, whose page already exists through
  // MakeCustomProfile.
  ASSERT_EQ(Appliance({"store-temporary", "hdrSettings", kProfilePath}).code, 0);
  EXPECT_EQ(Appliance({"get", kProfilePath + "\\hdrSettings\\" + kShadow}).Line(), "2");
  EXPECT_EQ(Appliance({"store-temporary", "hdrSettings", kProfilePath}).code, 1);  // nothing left to store

  // A binary value of the temporary profile, through the bare id.
  ASSERT_EQ(Appliance({"set", "tmpHoldAR", "01 ff 7e"}).code, 0);
  auto held = Appliance({"get", "tmpHoldAR", "--json"}).Json();
  EXPECT_EQ(held["kind"], "binary");
  // Bytes are printed as lower-case hex without the blanks that set accepts.
  EXPECT_EQ(held["value"], "01ff7e");
  // The letter g is no hex digit, so the value is refused.
  EXPECT_EQ(Appliance({"set", "tmpHoldAR", "0g"}).code, 1);

  // With 3 over the profile's stored 2, the read after clearing tells which of the two is left.
  ASSERT_EQ(Appliance({"set", temporary, "3"}).code, 0);
  ASSERT_EQ(Appliance({"clear-temporary"}).code, 0);
  EXPECT_EQ(Appliance({"get", kShadow}).Line(), "2");  // the profile's value again
  EXPECT_EQ(Appliance({"get", "tmpHoldAR", "--json"}).Json()["value"], "");
}

}  // namespace
}  // namespace orlclitest

namespace orlclitest {
namespace {

// Each edition refuses to change the other's stored settings, which its first save
// would replace with its own defaults, and says how to go on; reads still work.
TEST_F(CliApplianceTest, TheOtherEditionsStoredSettingsAreNeverReplaced) {
  const std::string deband = "processing\\artifactRemoval\\debandLevel";
  ASSERT_EQ(Tool({"set", deband, "2"}).code, 0);
  const fs::path registryCopy = Dir() / "registry" / "HKCU" / "Software" / "Kelbrin" / "Orlenta" / "Settings";
  const std::string rendererFile = ReadFile(DefaultSettingsFile());
  const std::string rendererRegistry = ReadFile(registryCopy);
  // Guards the later comparison: two empty reads would be equal and prove nothing.
  ASSERT_FALSE(rendererRegistry.empty());
  const fs::path tarnFile = DefaultSettingsFile().parent_path() / "tarn-settings.bin";

  // The appliance's own file does not exist yet, so the load takes the shared registry
  // copy, which holds the renderer's tree.
  Result refused = Appliance({"set", kShadow, "4"});
  EXPECT_EQ(refused.code, 1) << refused;
  EXPECT_TRUE(OneLine(refused.err)) << refused;
  for (const char* part : {"registry copy", "the renderer's settings", "nothing was changed", "orlsettings",
                           "ORL_REGISTRY_ROOT"}) {
    EXPECT_NE(refused.err.find(part), std::string::npos) << part << "\n" << refused;
  }
  Result json = Appliance({"set", kShadow, "4", "--json"});
  EXPECT_EQ(json.code, 1);
  EXPECT_EQ(json.Json()["exit"], 1);
  // Compared byte for byte after two refused writes, the plain one and the JSON one.
  EXPECT_EQ(ReadFile(registryCopy), rendererRegistry);
  EXPECT_FALSE(fs::exists(tarnFile));
  Result read = Appliance({"get", kShadow});
  EXPECT_EQ(read.code, 0) << read;
  // A read is answered with the default 1, exit code 0 and a notice on stderr about whose settings
  // were found.
  EXPECT_EQ(read.Line(), "1");
  EXPECT_NE(read.err.find("the renderer's settings"), std::string::npos) << read;
  EXPECT_EQ(Tool({"get", deband}).Line(), "2");

  // With a registry of its own the appliance works in its own file...
  SetEnv("ORL_REGISTRY_ROOT", (Dir() / "appliance-registry").string());
  // The new registry root takes the renderer's copy out of the load, so the same command that was
  // refused above now succeeds and creates the file.
  ASSERT_EQ(Appliance({"set", kShadow, "4"}).code, 0);
  const std::string applianceFile = ReadFile(tarnFile);
  ASSERT_FALSE(applianceFile.empty());
  // ...which the renderer's command in turn refuses to change.
  Result back = Tool({"set", deband, "1", "--file", tarnFile.string()});
  EXPECT_EQ(back.code, 1) << back;
  EXPECT_TRUE(OneLine(back.err)) << back;
  for (const char* part : {"tarn-settings.bin", "the appliance's settings (TarnRender)", "TarnRender", "--file",
                           "settings.bin"}) {
    EXPECT_NE(back.err.find(part), std::string::npos) << part << "\n" << back;
  }
  EXPECT_EQ(ReadFile(tarnFile), applianceFile);
  Result backRead = Tool({"get", deband, "--file", tarnFile.string()});
  EXPECT_EQ(backRead.code, 0) << backRead;
  // The default 0, not the 2 set at the start, because --file points at the appliance's file.
  EXPECT_EQ(backRead.Line(), "0");
  EXPECT_EQ(Appliance({"get", kShadow}).Line(), "4");
  EXPECT_EQ(ReadFile(DefaultSettingsFile()), rendererFile);
}

}  // namespace
}  // namespace orlclitest
