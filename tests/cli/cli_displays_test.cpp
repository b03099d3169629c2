// Displays end to end, natively: connected monitors come from a DRM connector tree the
// library is pointed at, with the EDIDs of real monitors.
#include <set>

#include "cli_test_support.h"

namespace orlclitest {
namespace {

class CliDisplayTest : public CliTest {
 protected:
  // card0-<connector> with status, modes and the EDID of a fixture file.
  void Connect(const std::string& connector, const std::string& edidFile, bool connected = true) {
    fs::path c = Dir() / "drm" / ("card0-" + connector);
    fs::create_directories(c);
    WriteFile(c / "status", connected ? "connected\n" : "disconnected\n");
    WriteFile(c / "modes", "1920x1080\n");
    WriteFile(c / "edid", ReadFile(fs::path(ORL_SOURCE_DIR) / "tests/data/edid" / edidFile));
  }
};

TEST_F(CliDisplayTest, ConnectedMonitorsAreListedByTheirEdidNames) {
  Connect("HDMI-A-1", "edid02.bin");
  Connect("DP-1", "edid24.bin", false);
  // The summary builds the settings file, which keeps the display's device folder (and
  // its identifier) for the runs that follow.
  Result summary = Tool({});
  EXPECT_NE(summary.out.find("Displays:      1 connected, 1 known"), std::string::npos) << summary;
  EXPECT_NE(summary.out.find("LG Electronics LG HDR WFHD  ["), std::string::npos) << summary;

  Result listed = Tool({"monitors", "--json"});
  ASSERT_EQ(listed.code, 0) << listed;
  auto monitors = listed.Json()["monitors"];
  ASSERT_EQ(monitors.size(), 1u) << monitors.dump();
  EXPECT_EQ(monitors[0]["name"], "LG Electronics LG HDR WFHD");
  EXPECT_EQ(monitors[0]["connected"], true);
  EXPECT_EQ(monitors[0]["id"].get<std::string>().size(), 16u);

  // The display's device folder is browsable like any other.
  std::string id = monitors[0]["id"];
  auto device = Tool({"list", "devices\\" + id, "--json"}).Json();
  bool properties = false;
  for (const auto& f : device["folders"]) properties = properties || f["id"] == "properties";
  EXPECT_TRUE(properties) << device.dump();
}

TEST_F(CliDisplayTest, EdidFileIsDecoded) {
  const std::string file = (fs::path(ORL_SOURCE_DIR) / "tests/data/edid/edid00.bin").string();
  Result r = Tool({"edid", file, "--json"});
  ASSERT_EQ(r.code, 0) << r;
  auto j = r.Json();
  // As the reference decoder reads this monitor: GSM, model 23629, serial 127154,
  // made in week 11 of 2023, product name "LG ULTRAGEAR", an HDR static metadata block
  // with SMPTE ST 2084.
  EXPECT_EQ(j["manufacturer"], "GSM");
  EXPECT_EQ(j["vendor"], "LG Electronics");
  EXPECT_EQ(j["productCode"], 23629);
  EXPECT_EQ(j["serialNumber"], 127154);
  EXPECT_EQ(j["week"], 11);
  EXPECT_EQ(j["year"], 2023);
  EXPECT_EQ(j["displayName"], "LG Electronics LG ULTRAGEAR");
  EXPECT_EQ(j["hdr"], true);
  EXPECT_EQ(j["bitDepth"], 8);
  ASSERT_FALSE(j["identity"].empty());
  EXPECT_EQ(j["identity"][0], "product name\tLG ULTRAGEAR");

  Result plain = Tool({"edid", file});
  EXPECT_NE(plain.out.find("Manufacturer:  GSM (LG Electronics)"), std::string::npos) << plain;

  // A file too short for a base block, and a missing file, are refused in one sentence.
  WriteFile(Dir() / "short.bin", std::string(127, '\0'));
  Result shortFile = Tool({"edid", (Dir() / "short.bin").string()});
  EXPECT_EQ(shortFile.code, 1) << shortFile;
  EXPECT_NE(shortFile.err.find("does not hold an EDID base block"), std::string::npos) << shortFile;
  EXPECT_EQ(Tool({"edid", (Dir() / "absent.bin").string()}).code, 1);
}

TEST_F(CliDisplayTest, NoMonitorIsReportedPlainly) {
  Result r = Tool({"monitors"});
  EXPECT_EQ(r.code, 0) << r;
  EXPECT_EQ(r.out, "No display is connected.\n");
}

}  // namespace
}  // namespace orlclitest

namespace orlclitest {
namespace {

// A display's settings by its name across runs: no run before the first save stored
// the displays' ids, so each drew new ones; the name finds the same display every time,
// and with two connected it finds the one it names.
TEST_F(CliDisplayTest, DisplaySettingsAreAddressedByNameAcrossRuns) {
  Connect("HDMI-A-1", "edid02.bin");
  Connect("DP-1", "edid00.bin");
  const nlohmann::json listed = Tool({"monitors", "--json"}).Json();
  std::set<std::string> paths;
  for (const auto& m : listed["monitors"]) paths.insert(m["path"].get<std::string>());
  const std::string wfhd = "devices\\LG Electronics LG HDR WFHD";
  const std::string ultragear = "devices\\LG Electronics LG ULTRAGEAR";
  ASSERT_EQ(paths, (std::set<std::string>{wfhd, ultragear}));
  // The ids the runs so far saw differ from run to run.
  EXPECT_NE(Tool({"monitors", "--json"}).Json()["monitors"][0]["id"],
            Tool({"monitors", "--json"}).Json()["monitors"][0]["id"]);

  ASSERT_EQ(Tool({"set", wfhd + "\\properties\\white", "235"}).code, 0);
  EXPECT_EQ(Tool({"get", wfhd + "\\properties\\white"}).Line(), "235");
  EXPECT_EQ(Tool({"get", ultragear + "\\properties\\white"}).Line(), "255");
  ASSERT_EQ(Tool({"set", ultragear + "\\properties\\white", "240"}).code, 0);
  Result read = Tool({"get", "DEVICES\\lg electronics lg hdr wfhd\\properties\\white", "--json"});
  EXPECT_EQ(read.Json()["value"], 235) << read;
  EXPECT_EQ(Tool({"get", ultragear + "\\properties\\white"}).Line(), "240");
}

}  // namespace
}  // namespace orlclitest
