// The tool's own reference: a description for every value of both editions, shown by
// describe, searched by find --descriptions, written into docs/SETTINGS.md; and
// "default" meaning what a new settings file holds.
#include "cli_test_support.h"

namespace orlclitest {
namespace {

constexpr char kMarker[] = "<!-- generated: orlsettings reference";

class CliReferenceTest : public CliTest {
 protected:
  // A display of the renderer, so that its device folder and identification are there.
  void ConnectDisplay() {
    fs::path c = Dir() / "drm" / "card0-HDMI-A-1";
    fs::create_directories(c);
    WriteFile(c / "status", "connected\n");
    WriteFile(c / "modes", "1920x1080\n");
    WriteFile(c / "edid", ReadFile(fs::path(ORL_SOURCE_DIR) / "tests/data/edid/edid02.bin"));
  }
};

// Every value either edition holds (with a display and a profile group, whose values are
// made from templates) has a description; the reference of both is docs/SETTINGS.md.
TEST_F(CliReferenceTest, EveryValueIsDescribedAndSettingsMdIsCurrent) {
  ConnectDisplay();
  ASSERT_EQ(Tool({}).code, 0);
  Result group = Tool({"create-group", "processing", "deinterlacing", "--name", "Movies", "--first-profile", "Film"});
  ASSERT_EQ(group.code, 0) << group;
  Result renderer = Tool({"reference"});
  EXPECT_EQ(renderer.code, 0) << "values without a description:\n" << renderer.err;
  // The appliance on settings of its own.
  SetEnv("ORL_REGISTRY_ROOT", (Dir() / "appliance-registry").string());
  Result appliance = Appliance({"reference"});
  EXPECT_EQ(appliance.code, 0) << "values without a description:\n" << appliance.err;
  for (const Result* r : {&renderer, &appliance}) {
    EXPECT_NE(r->out.find("\n- `"), std::string::npos) << r->out;
    EXPECT_EQ(r->out.find("default  "), std::string::npos);
  }
  // The runtime folders are there by their kind, with their values.
  EXPECT_NE(renderer.out.find("### `devices\\<display>\\hdr`\n\n- `hdrMode`"), std::string::npos);
  EXPECT_NE(renderer.out.find("### `<profile group>`\n\n- `autoselectActive`"), std::string::npos);
  EXPECT_NE(renderer.out.find("- `keySettings` \"open the settings\": string, any text, default `\"Ctrl+S\"` (the "
                              "catalogue's default field: empty)."),
            std::string::npos);

  const fs::path doc = fs::path(ORL_SOURCE_DIR) / "docs/SETTINGS.md";
  std::string current = ReadFile(doc);
  size_t marker = current.find(kMarker);
  ASSERT_NE(marker, std::string::npos) << doc << " lacks the line " << kMarker;
  size_t end = current.find('\n', marker);
  std::string expected = current.substr(0, end + 1) + "\n" + renderer.out + "\n" + appliance.out;
  if (current != expected) {
    // Left beside the test program (the build folder) to copy over.
    WriteFile("SETTINGS.md", expected);
    ADD_FAILURE() << "docs/SETTINGS.md is not current: copy " << (fs::current_path() / "SETTINGS.md")
                  << " over it (the descriptions or the catalogue changed).";
  }
}

TEST_F(CliReferenceTest, DescribeShowsTheDescriptionAndFindSearchesThem) {
  Result text = Tool({"describe", "processing\\artifactRemoval\\debandLevel"});
  ASSERT_EQ(text.code, 0) << text;
  EXPECT_NE(text.out.find("\nDescription: How strongly banding is reduced"), std::string::npos) << text;
  auto doc = Tool({"describe", "debandLevel", "--json"}).Json();
  EXPECT_EQ(doc["help"], "help");  // the engine's own field stays as it is
  EXPECT_EQ(doc["description"].get<std::string>().rfind("How strongly banding is reduced", 0), 0u) << doc;
  // A value made from a template at run time has its description too.
  ASSERT_EQ(Tool({"create-group", "processing", "deinterlacing", "--name", "Movies", "--first-profile", "Film"}).code, 0);
  auto rules = Tool({"describe", "processing\\Movies\\autoselectRules", "--json"}).Json();
  EXPECT_NE(rules["description"].get<std::string>().find("RULES.md"), std::string::npos) << rules;

  struct Case {
    std::vector<std::string> args;
    int code;
    std::vector<std::string> found;  // paths among the matches
  } cases[] = {
      // Words of a description, in any order and case; ids and names are not needed.
      {{"find", "--descriptions", "GRADIENTS banding"}, 0, {"processing\\artifactRemoval\\debandActive"}},
      // Without the option the words must match an id or a name.
      {{"find", "gradients"}, 1, {}},
      // With it, ids and names still match.
      {{"find", "--descriptions", "debandFade"}, 0, {"processing\\artifactRemoval\\debandFadeLevel"}},
      {{"find", "--descriptions", "gradients nosuchword"}, 1, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("--json");
    Result r = Tool(args);
    SCOPED_TRACE(args[args.size() - 2]);
    EXPECT_EQ(r.code, c.code) << r;
    auto matches = r.Json()["matches"];
    EXPECT_EQ(matches.empty(), c.found.empty()) << matches.dump();
    for (const std::string& p : c.found) {
      bool hit = false;
      for (const auto& m : matches) hit = hit || m["path"] == p;
      EXPECT_TRUE(hit) << p << " not in " << matches.dump();
    }
  }
  // Nothing found says so, on standard error, and exits 1.
  Result none = Tool({"find", "nosuchthing"});
  EXPECT_EQ(none.code, 1);
  EXPECT_EQ(none.err, "Nothing matches \"nosuchthing\".\n");
}

// "Default" is what a new settings file holds: a new file differs from it nowhere, and a
// reset brings the key shortcuts back to what a new file has, not to the empty texts of
// the catalogue's default field.
TEST_F(CliReferenceTest, DefaultIsWhatANewFileHolds) {
  ASSERT_EQ(Tool({}).code, 0);
  Result fresh = Tool({"diff"});
  EXPECT_EQ(fresh.code, 0) << fresh;
  EXPECT_EQ(fresh.out, "");
  auto described = Tool({"describe", "config\\keys\\keySettings", "--json"}).Json();
  EXPECT_EQ(described["default"], "Ctrl+S");
  EXPECT_EQ(described["catalogueDefault"], "");
  // Where the two agree, only one is given.
  EXPECT_FALSE(Tool({"describe", "debandLevel", "--json"}).Json().contains("catalogueDefault"));

  ASSERT_EQ(Tool({"set", "config\\keys\\keySettings", ""}).code, 0);
  ASSERT_EQ(Tool({"set", "processing\\zoomControl\\dontCropSubsValue", "7"}).code, 0);
  Result changed = Tool({"diff"});
  EXPECT_EQ(changed.out,
            "processing\\zoomControl\\dontCropSubsValue = 7  (default 0; catalogue default field 45)\n"
            "config\\keys\\keySettings = \"\"  (default \"Ctrl+S\"; catalogue default field \"\")\n")
      << changed;
  Result reset = Tool({"reset", "config\\keys"});
  ASSERT_EQ(reset.code, 0) << reset;
  EXPECT_EQ(reset.out, "config\\keys\\keySettings = Ctrl+S\n");
  EXPECT_EQ(Tool({"get", "config\\keys\\keySettings"}).Line(), "Ctrl+S");
  ASSERT_EQ(Tool({"reset", "processing"}).code, 0);
  EXPECT_EQ(Tool({"diff"}).out, "");
}

// A page inside a profile group, and the group's own values, default to what the page
// and a new group hold; which profile is active is no setting and is left alone.
TEST_F(CliReferenceTest, DefaultsInsideAProfileGroupAreThoseOfTheirPage) {
  ASSERT_EQ(Tool({"create-group", "processing", "artifactRemoval", "--name", "Movies", "--first-profile", "Film"}).code,
            0);
  const std::string level = "processing\\Movies\\Film\\artifactRemoval\\debandFadeLevel";
  ASSERT_EQ(Tool({"set", level, "0"}).code, 0);
  auto diff = Tool({"diff", "--json"}).Json()["changed"];
  ASSERT_EQ(diff.size(), 1u) << diff.dump();
  EXPECT_EQ(diff[0]["default"], 2);
  EXPECT_EQ(Tool({"describe", "processing\\Movies\\autoselectActive", "--json"}).Json()["default"], true);
  ASSERT_EQ(Tool({"reset", "processing\\Movies"}).code, 0);
  EXPECT_EQ(Tool({"get", level}).Line(), "2");
}

}  // namespace
}  // namespace orlclitest
