// Displays end to end, natively: connected monitors come from a DRM connector tree the
// library is pointed at, with the EDIDs of real monitors.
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

TEST_F(CliDisplayTest, NoMonitorIsReportedPlainly) {
  Result r = Tool({"monitors"});
  EXPECT_EQ(r.code, 0) << r;
  EXPECT_EQ(r.out, "No display is connected.\n");
}

}  // namespace
}  // namespace orlclitest
