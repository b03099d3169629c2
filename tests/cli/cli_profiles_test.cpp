// Renderer profile commands end to end: groups and profiles, and the re-check that
// chooses a profile by the group's rules against video properties given as options.
#include "cli_test_support.h"

namespace orlclitest {
namespace {

const std::string kGroup = "processing\\Movies";
const std::string kRules = kGroup + "\\autoselectRules";

class CliProfileTest : public CliTest {
 protected:
  // A group "Movies" over the deinterlacing page with the profiles slow (first) and fast.
  void SetUp() override {
    CliTest::SetUp();
    Result made = Tool({"create-group", "processing", "deinterlacing", "--name", "Movies", "--first-profile", "slow"});
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs on a
    // half-built group.
    ASSERT_EQ(made.code, 0) << made;
    ASSERT_EQ(Tool({"add-profile", kGroup, "fast"}).code, 0);
  }
  // Runs recheck with the given options and returns the name of the profile then active in
  // "Movies". The checks are non-fatal because an ASSERT cannot be used in a function that returns
  // a value; a missing group records a failure and gives an empty name.
  std::string ChosenBy(const std::vector<std::string>& properties) {
    std::vector<std::string> args{"recheck", "--json"};
    args.insert(args.end(), properties.begin(), properties.end());
    Result r = Tool(args);
    EXPECT_EQ(r.code, 0) << r;
    // Held in a variable because the loop takes a reference into it; a temporary document would be
    // gone before the first pass.
    auto doc = r.Json();
    for (const auto& g : doc["groups"]) {
      if (g["name"] == "Movies") return g["active"];
    }
    ADD_FAILURE() << "the group is missing: " << r;
    return "";
  }
};

TEST_F(CliProfileTest, RecheckChoosesTheProfileTheRulesName) {
  ASSERT_EQ(Tool({"set", kRules, "if (srcfps > 30) 'fast' else 'slow'"}).code, 0);
  EXPECT_EQ(ChosenBy({"--number", "srcfps=50"}), "fast");
  EXPECT_EQ(ChosenBy({"--number", "srcfps=23.976"}), "slow");

  // Both conditions must hold. The pattern is matched without regard to case, so "Movie.MKV" fits
  // '*.mkv', while the .avi file or hdr=false falls to the else branch.
  ASSERT_EQ(Tool({"set", kRules, "if (hdr) and (file='*.mkv') 'fast' else 'slow'"}).code, 0);
  EXPECT_EQ(ChosenBy({"--bool", "hdr=true", "--string", "file=Movie.MKV"}), "fast");
  EXPECT_EQ(ChosenBy({"--bool", "hdr=true", "--string", "file=Movie.avi"}), "slow");
  EXPECT_EQ(ChosenBy({"--bool", "hdr=false", "--string", "file=Movie.mkv"}), "slow");

  // The hdr and file rule is still the stored one, so srcfps=50 decides nothing here; hdr=true and
  // a.mkv choose "fast".
  Result text = Tool({"recheck", "--number", "srcfps=50", "--bool", "hdr=true", "--string", "file=a.mkv"});
  EXPECT_EQ(text.code, 0) << text;
  EXPECT_NE(text.out.find("Movies: \"fast\" (newly chosen)"), std::string::npos) << text;
}

TEST_F(CliProfileTest, BadRulePrintsTheEvaluatorsMessage) {
  // set refuses rules with an error; --force stores them, as another program might.
  ASSERT_EQ(Tool({"set", kRules, "if srcfps>30 'fast'", "--force"}).code, 0);
  Result r = Tool({"recheck", "--number", "srcfps=50"});
  EXPECT_EQ(r.code, 1) << r;
  EXPECT_NE(r.err.find("Expected some sort of \"if\" or \"else\" statement."), std::string::npos) << r;
  // A rule error gives exit 1, yet the group is still reported, with the profile it had.
  EXPECT_NE(r.out.find("Movies: \"slow\""), std::string::npos) << "no profile may change: " << r;

  ASSERT_EQ(Tool({"set", kRules, "if (title = 'x') 'fast'", "--force"}).code, 0);
  Result unknown = Tool({"recheck", "--json"});
  EXPECT_EQ(unknown.code, 1) << unknown;
  auto messages = unknown.Json()["messages"];
  ASSERT_EQ(messages.size(), 1u) << unknown;
  EXPECT_NE(messages[0].get<std::string>().find("Unknown string field \"title\"."), std::string::npos);
}

// The steps build on each other: the profiles made, renamed and deleted here decide what the later
// commands find, so their order matters.
TEST_F(CliProfileTest, GroupsAndProfilesAreManaged) {
  auto groups = Tool({"groups", "--json"}).Json()["groups"];
  ASSERT_EQ(groups.size(), 1u) << groups.dump();
  EXPECT_EQ(groups[0]["name"], "Movies");
  ASSERT_EQ(groups[0]["profiles"].size(), 2u);
  EXPECT_EQ(groups[0]["profiles"][0]["name"], "slow");
  EXPECT_EQ(groups[0]["profiles"][0]["active"], true);  // the reset after loading activates the first

  EXPECT_EQ(Tool({"groups", "processing"}).out, "Movies\n");
  // The asterisk marks the active profile; the others are indented to line up with it.
  EXPECT_EQ(Tool({"profiles", kGroup}).out, "* slow\n  fast\n");
  EXPECT_EQ(Tool({"profiles", "processing\\nosuchGroup"}).code, 1);

  // The page moved into the group's profiles.
  Result folder = Tool({"list", "processing"});
  // Looks for a line ending in "deinterlacing\", the page as a folder of its own. The group's line
  // does not match, as a brace stands between the page's name and the backslash.
  EXPECT_EQ(folder.out.find("deinterlacing\\\n"), std::string::npos) << folder;
  EXPECT_NE(folder.out.find("ProfileRoot{deinterlacing}\\  \"Movies\"  [profileRoot]"), std::string::npos) << folder;
  EXPECT_EQ(Tool({"get", kGroup + "\\fast\\deinterlacing\\contentType"}).Line(), "auto");

  ASSERT_EQ(Tool({"set", kGroup + "\\fast\\deinterlacing\\contentType", "film"}).code, 0);
  ASSERT_EQ(Tool({"copy-profile", kGroup, "fast", "faster"}).code, 0);
  // "film" was set on "fast" alone, so finding it here shows that the copy took the source
  // profile's values and not the default "auto".
  EXPECT_EQ(Tool({"get", kGroup + "\\faster\\deinterlacing\\contentType"}).Line(), "film");
  // "FAST" collides with "fast": names are compared without regard to case, as with "Slow" below.
  Result taken = Tool({"copy-profile", kGroup, "slow", "FAST"});
  EXPECT_EQ(taken.code, 1) << taken;
  EXPECT_TRUE(OneLine(taken.err)) << taken;
  // Renamed, the profile is reached by its new name; a taken name or an empty one is refused.
  ASSERT_EQ(Tool({"rename-profile", kGroup, "faster", "fastest"}).code, 0);
  EXPECT_EQ(Tool({"get", kGroup + "\\fastest\\deinterlacing\\contentType"}).Line(), "film");
  Result renamedOnto = Tool({"rename-profile", kGroup, "fastest", "Slow"});
  EXPECT_EQ(renamedOnto.code, 1) << renamedOnto;
  EXPECT_NE(renamedOnto.err.find("already has a profile named"), std::string::npos) << renamedOnto;
  // An empty new name is a usage error, exit 2, where a taken name is exit 1.
  EXPECT_EQ(Tool({"rename-profile", kGroup, "fastest", ""}).code, 2);

  Result activate = Tool({"activate", kGroup, "fast", "--json"});
  EXPECT_EQ(activate.code, 0) << activate;
  EXPECT_EQ(Tool({"activate", kGroup, "nosuch"}).code, 1);
  EXPECT_EQ(Tool({"autoselect", kGroup, "off"}).code, 0);
  EXPECT_EQ(Tool({"autoselect", "processing\\nosuchGroup", "on"}).code, 1);

  // Three profiles are left at this point: slow, fast and fastest. The group can go only when it
  // is down to one, hence the two deletions before the second try.
  Result crowded = Tool({"delete-group", kGroup});
  EXPECT_EQ(crowded.code, 1) << crowded;
  EXPECT_NE(crowded.err.find("several profiles"), std::string::npos) << crowded;
  ASSERT_EQ(Tool({"delete-profile", kGroup, "fast"}).code, 0);
  ASSERT_EQ(Tool({"delete-profile", kGroup, "fastest"}).code, 0);
  EXPECT_EQ(Tool({"delete-profile", kGroup, "slow"}).code, 1);  // the last one stays
  ASSERT_EQ(Tool({"delete-group", kGroup}).code, 0);
  EXPECT_TRUE(Tool({"groups", "--json"}).Json()["groups"].empty());
  // With the group gone, the page is back at its own path under "processing".
  EXPECT_EQ(Tool({"get", "processing\\deinterlacing\\contentType"}).code, 0);
}

}  // namespace
}  // namespace orlclitest
