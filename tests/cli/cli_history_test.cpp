// history, diff --revision and restore end to end: what each revision changed, what
// differs from a kept revision, and a restore that is itself a revision.
#include <sys/stat.h>

#include <algorithm>
#include <regex>

#include "cli_test_support.h"

namespace orlclitest {
namespace {

const std::string kContentType = "processing\\deinterlacing\\contentType";  // auto|film|video
const std::string kDebandLevel = "processing\\artifactRemoval\\debandLevel";  // 0..2

// lstat looks at the entry itself, so a link is not followed. A failed call gives 07777, which
// equals neither 0700 nor 0600, so a missing file fails the comparison instead of passing it.
mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 07777;
}

TEST_F(CliTest, HistoryListsEachRevisionWithWhatItChanged) {
  // A umask that takes nothing away: the history is private all the same.
  const mode_t umaskBefore = ::umask(0);
  // The exit codes are kept here and asserted once the umask is back: a failing ASSERT returns
  // from the test at once and would leave the process with a mask of 0.
  const int first = Tool({"set", kDebandLevel, "2"}).code;     // 2
  const int second = Tool({"set", kContentType, "film"}).code;  // 3
  const int third = Tool({"set", kDebandLevel, "1"}).code;     // 4
  ::umask(umaskBefore);
  ASSERT_EQ(first, 0);
  ASSERT_EQ(second, 0);
  ASSERT_EQ(third, 0);
  const fs::path history = DefaultSettingsFile().string() + ".history";
  EXPECT_EQ(ModeOf(history), 0700u);
  std::vector<std::string> kept;
  for (const fs::directory_entry& e : fs::directory_iterator(history)) {
    kept.push_back(e.path().filename().string());
    EXPECT_EQ(ModeOf(e.path()), 0600u) << e.path();
  }
  std::sort(kept.begin(), kept.end());
  // Three saves leave two kept files: revisions 2 and 3 were each replaced by the next save, while
  // 4 is the settings file itself. The names are sorted first because a directory is read in no
  // set order.
  EXPECT_EQ(kept, (std::vector<std::string>{"2.ocfg", "3.ocfg"}));

  Result r = Tool({"history", "--json"});
  ASSERT_EQ(r.code, 0) << r;
  const nlohmann::json h = r.Json();
  ASSERT_TRUE(h.is_array());
  ASSERT_EQ(h.size(), 3u);
  const std::regex iso("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ");
  // Newest first: revision 4 took the deband level from 2 to 1, revision 3 changed the content
  // type. Revision 2 set the deband level too, but its list is empty because there is no earlier
  // revision to compare it with.
  const std::vector<std::vector<std::string>> changed = {{kDebandLevel}, {kContentType}, {}};
  for (size_t i = 0; i < h.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(h[i]["revision"], 4 - static_cast<int>(i));
    EXPECT_EQ(h[i]["current"], i == 0);
    ASSERT_TRUE(h[i]["savedAt"].is_string());
    EXPECT_TRUE(std::regex_match(h[i]["savedAt"].get<std::string>(), iso)) << h[i]["savedAt"];
    EXPECT_EQ(h[i]["changed"].get<std::vector<std::string>>(), changed[i]);
  }
  EXPECT_EQ(h[2]["compared"], false);  // the oldest kept revision has nothing before it

  Result limited = Tool({"history", "--limit", "1", "--json"});
  ASSERT_EQ(limited.code, 0) << limited;
  EXPECT_EQ(limited.Json().size(), 1u);
  Result text = Tool({"history"});
  ASSERT_EQ(text.code, 0) << text;
  EXPECT_NE(text.out.find("revision 3"), std::string::npos) << text;
  EXPECT_NE(text.out.find("  " + kContentType + "\n"), std::string::npos) << text;
}

TEST_F(CliTest, DiffAgainstARevisionAndRestoreIt) {
  // Deband level and content type at each revision: 2 has 2 and auto, 3 has 2 and film, 4 has 0
  // and film. Revision 2 thus differs from the current one in both values.
  ASSERT_EQ(Tool({"set", kDebandLevel, "2"}).code, 0);     // 2
  ASSERT_EQ(Tool({"set", kContentType, "film"}).code, 0);  // 3
  ASSERT_EQ(Tool({"set", kDebandLevel, "0"}).code, 0);     // 4

  Result d = Tool({"diff", "--revision", "2", "--json"});
  ASSERT_EQ(d.code, 0) << d;
  const nlohmann::json diff = d.Json();
  ASSERT_EQ(diff["changed"].size(), 2u) << diff;
  EXPECT_EQ(diff["changed"][0]["path"], kDebandLevel);
  EXPECT_EQ(diff["changed"][0]["then"], 2);
  EXPECT_EQ(diff["changed"][0]["now"], 0);
  EXPECT_EQ(diff["changed"][1]["path"], kContentType);
  EXPECT_EQ(diff["changed"][1]["then"], "auto");
  EXPECT_EQ(diff["changed"][1]["now"], "film");

  // A restore saves the old values as a new revision, 4 + 1 = 5, and does not wind the count back
  // to 2.
  Result restored = Tool({"restore", "2"});
  ASSERT_EQ(restored.code, 0) << restored;
  EXPECT_EQ(restored.Line(), "Restored revision 2; the settings are now at revision 5.");
  EXPECT_EQ(Tool({"get", kDebandLevel}).Line(), "2");
  EXPECT_EQ(Tool({"get", kContentType}).Line(), "auto");
  Result same = Tool({"diff", "--revision", "2", "--json"});
  EXPECT_TRUE(same.Json()["changed"].empty()) << same;
  // The restore replaced revision 4, which can be brought back in turn.
  ASSERT_EQ(Tool({"restore", "4"}).code, 0);
  EXPECT_EQ(Tool({"get", kContentType}).Line(), "film");

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"restore", "99"}, std::vector<std::string>{"diff", "--revision", "99"}}) {
    Result r = Tool(args);
    EXPECT_EQ(r.code, 1) << r;
    EXPECT_NE(r.err.find("Revision 99 is not kept in the history"), std::string::npos) << r;
    EXPECT_TRUE(OneLine(r.err)) << r;
  }
  // 99 is a usable number that is not kept, hence exit 1 above; 0 is refused as a usage error,
  // exit 2.
  EXPECT_EQ(Tool({"restore", "0"}).code, 2);
}

}  // namespace
}  // namespace orlclitest
