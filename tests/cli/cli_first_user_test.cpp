// Faults a first user met, each as it was met: refusals that say why instead of a
// success without effect, names that rules could not tell apart, messages that misled.
#include "cli_test_support.h"

namespace orlclitest {
namespace {

TEST_F(CliTest, UnknownCommandsAreNamedWithTheNearestOnes) {
  struct Case {
    const char* word;
    const char* nearest;  // empty: none near enough
  } cases[] = {{"lsit", "The nearest: list"}, {"dif", "diff"}, {"nosuch", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    Result r = Tool({c.word});
    EXPECT_EQ(r.code, 2) << r;
    EXPECT_TRUE(OneLine(r.err)) << r;
    EXPECT_EQ(r.err.rfind("No command \"" + std::string(c.word) + "\" exists.", 0), 0u) << r;
    if (*c.nearest) {
      EXPECT_NE(r.err.find(c.nearest), std::string::npos) << r;
    } else {
      EXPECT_EQ(r.err.find("nearest"), std::string::npos) << r;
    }
  }
}

TEST_F(CliTest, OneChangedValueIsOneValue) {
  ASSERT_EQ(Tool({"dump", (Dir() / "d.json").string()}).code, 0);
  auto dump = nlohmann::json::parse(ReadFile(Dir() / "d.json"));
  bool changed = false;
  for (auto& v : dump["values"]) {
    if (v["path"] == "processing\\artifactRemoval\\debandLevel") v["value"] = 1, changed = true;
  }
  ASSERT_TRUE(changed);
  WriteFile(Dir() / "d.json", dump.dump());
  Result r = Tool({"load", (Dir() / "d.json").string()});
  EXPECT_EQ(r.code, 0) << r;
  EXPECT_NE(r.out.find(": 1 value changed.\n"), std::string::npos) << r;
}

TEST_F(CliTest, ProfileNamesThatRulesCouldNotTellApartAreRefused) {
  ASSERT_EQ(Tool({"create-group", "processing", "deinterlacing", "--name", "Movies", "--first-profile", "Film"}).code, 0);
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"add-profile", "processing\\Movies", "film"}, "already has a profile named \"Film\"; rules and paths choose"},
      {{"add-profile", "processing\\Movies", ""}, "A profile needs a name"},
      {{"add-profile", "processing\\Movies", "  "}, "A profile needs a name"},
      {{"copy-profile", "processing\\Movies", "Film", ""}, "A profile needs a name"},
      {{"create-group", "processing", "artifactRemoval", "--name", "Old\\New"}, "cannot hold a backslash"},
      // A group gathers pages of the folder itself that profiles can hold, nothing else:
      // no name of no page, no folder without profiles, no group.
      {{"create-group", "processing", "artifactRemoval", "imageEnhancements"},
       "\"imageEnhancements\" is not a page of \"processing\" that a profile group can gather; its pages: "
       "artifactRemoval (\"artifact removal\"), enhancements (\"image enhancements\"), zoomControl (\"zoom control\")."},
      {{"create-group", "processing", "Movies"}, "\"Movies\" is not a page of \"processing\""},
      {{"create-group", "rendering", "windowedTweaks"}, "\"windowedTweaks\" is not a page of \"rendering\""},
      {{"create-group", "processing", "enhancements", "image enhancements"},
       "The page \"enhancements\" is named twice; a group gathers each page once."},
      {{"create-group", "processing\\deinterlacing", "contentType"}, "holds no page that a profile group can gather"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    Result r = Tool(c.args);
    EXPECT_EQ(r.code, 1) << r;
    EXPECT_TRUE(OneLine(r.err)) << r;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r;
  }
  auto profiles = Tool({"profiles", "processing\\Movies", "--json"}).Json()["profiles"];
  EXPECT_EQ(profiles.size(), 1u) << profiles.dump();
  EXPECT_EQ(Tool({"groups", "--json"}).Json()["groups"].size(), 1u);
}

// Pages named as the editor shows them become the group's ids at once, so the path a
// script holds is still the group's after the next load.
TEST_F(CliTest, GroupOfPagesByDisplayNameGetsThePathOfTheirIds) {
  Result made = Tool({"create-group", "processing", "deinterlacing", "artifact removal", "--name", "Movies", "--json"});
  ASSERT_EQ(made.code, 0) << made;
  auto groups = Tool({"groups", "--json"}).Json()["groups"];
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0]["path"], "processing\\ProfileRoot{deinterlacing+artifactRemoval}") << groups.dump();
  // What the next run loads has the same path.
  EXPECT_EQ(Tool({"list", "processing\\ProfileRoot{deinterlacing+artifactRemoval}"}).code, 0);
}

TEST_F(CliTest, BuiltInApplianceCategoriesAreNotChangedForNothing) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"delete-category", "resProfiles"}, "\"resProfiles\" is built in and chosen by the incoming video"},
      {{"rename-category", "fpsProfiles", "Rates"}, "come back as they were at every start"},
      {{"rename-tarn-profile", "resProfiles_SD", "Small"}, "is built in"},
      {{"delete-tarn-profile", "arProfiles_2.35"}, "is built in"},
      {{"create-category", ""}, "A category needs a name."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    Result r = Appliance(c.args);
    EXPECT_EQ(r.code, 1) << r;
    EXPECT_TRUE(OneLine(r.err)) << r;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r;
  }
  // Custom categories still take names, and refuse empty ones.
  Result made = Appliance({"create-category", "Cinema"});
  ASSERT_EQ(made.code, 0) << made;
  EXPECT_EQ(Appliance({"create-tarn-profile", "customProfileGroup1", ""}).code, 1);
  EXPECT_EQ(Appliance({"rename-category", "customProfileGroup1", ""}).code, 1);
  EXPECT_EQ(Appliance({"rename-category", "customProfileGroup1", "Home Cinema"}).code, 0);
  auto categories = Appliance({"categories", "--json"}).Json()["categories"];
  bool renamed = false, builtInKept = false;
  for (const auto& c : categories) {
    renamed = renamed || (c["id"] == "customProfileGroup1" && c["name"] == "Home Cinema");
    builtInKept = builtInKept || (c["id"] == "resProfiles" && c["profiles"].size() == 6);
  }
  EXPECT_TRUE(renamed && builtInKept) << categories.dump();
}

// The registry copy is shared: where the renderer saved, the appliance's reads show its
// own defaults with a notice, and exit 0.
TEST_F(CliTest, ApplianceReadsOnRendererSettingsDoNotFail) {
  ASSERT_EQ(Tool({"set", "processing\\artifactRemoval\\debandLevel", "2"}).code, 0);
  for (std::vector<std::string> args : {std::vector<std::string>{}, {"summary"}, {"categories"}, {"get", "deband"}}) {
    Result r = Appliance(args);
    SCOPED_TRACE(args.empty() ? "(none)" : args[0]);
    EXPECT_EQ(r.code, 0) << r;
    EXPECT_NE(r.err.find("holds the renderer's settings"), std::string::npos) << r;
  }
  // A change is still refused, and leaves the renderer's settings alone.
  EXPECT_EQ(Appliance({"create-category", "Cinema"}).code, 1);
  EXPECT_EQ(Tool({"get", "processing\\artifactRemoval\\debandLevel"}).Line(), "2");
}

// Arguments beginning with "/" are values on every system (the Windows build's parser
// would take them for options otherwise; tests/cli/wine_smoke.sh runs the same there).
TEST_F(CliTest, ValuesThatBeginWithASlashAreValues) {
  ASSERT_EQ(Tool({"set", "config\\folders\\measurementFolder", "/x"}).code, 0);
  EXPECT_EQ(Tool({"get", "config\\folders\\measurementFolder"}).Line(), "/x");
}

}  // namespace
}  // namespace orlclitest
