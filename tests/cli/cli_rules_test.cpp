// A group's selection rules are read before set stores them: an error is refused with
// the evaluator's message and the tool's hint (exit 1, nothing stored) unless --force;
// a name that is no profile of the group is stored with a warning.
#include "cli_test_support.h"

namespace orlclitest {
namespace {

const std::string kRules = "processing\\Movies\\autoselectRules";

class CliRulesTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    ASSERT_EQ(Tool({"create-group", "processing", "deinterlacing", "--name", "Movies", "--first-profile", "Film"}).code,
              0);
    ASSERT_EQ(Tool({"add-profile", "processing\\Movies", "Video"}).code, 0);
  }
};

TEST_F(CliRulesTest, RulesWithAnErrorAreRefusedWithMessageAndHint) {
  struct Case {
    const char* rules;
    const char* message;  // the evaluator's
    const char* hint;     // part of the tool's sentence
  } cases[] = {
      {"if (srcfps > 30 and hdr) 'Video'", "Unknown number field \"30andhdr\".", "needs its own brackets"},
      {"if srcfps>30 'Video'", "Expected some sort of \"if\" or \"else\" statement.", "directly in brackets"},
      {"if (hdr) and (3d) or (srcinterlaced) 'Video'", "Don't mix \"and\" and \"or\" in the same bracket level.",
       "Bracket the conditions"},
      {"if (srcfps*2+1 > 101) 'Video'", "Don't mix add/sub and mul/div operators in the same bracket.",
       "either + and - or * and /"},
      {"if (-1 < srcfps) 'Video'", "Unknown number field \"\".", "write 0-1"},
      {"if (hdr > true) 'Video'", "Invalid boolean operator \">\".", "stands alone"},
      {"if (title = 'x') 'Video'", "Unknown string field \"title\".", "docs/RULES.md"},
      // An error in a statement after one that holds is found too.
      {"if (srcfps < 1000) 'Film' elseif (nosuch) 'Video'", "Unknown boolean field \"nosuch\".", "docs/RULES.md"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rules);
    Result r = Tool({"set", kRules, c.rules});
    EXPECT_EQ(r.code, 1) << r;
    EXPECT_TRUE(OneLine(r.err)) << r;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r;
    EXPECT_NE(r.err.find(c.hint), std::string::npos) << r;
    EXPECT_EQ(Tool({"get", kRules}).Line(), "") << "a refused rule was stored";
  }
  // The same check without storing, as the editor calls it.
  auto checked = Tool({"check-rules", "processing\\Movies", "if (srcfps > 30 and hdr) 'Video'", "--json"}).Json();
  EXPECT_EQ(checked["ok"], false);
  EXPECT_EQ(checked["message"], "Unknown number field \"30andhdr\".");
  EXPECT_NE(checked["hint"].get<std::string>().find("own brackets"), std::string::npos);
  EXPECT_EQ(Tool({"get", kRules}).Line(), "");

  Result forced = Tool({"set", kRules, "if (srcfps > 30 and hdr) 'Video'", "--force"});
  EXPECT_EQ(forced.code, 0) << forced;
  EXPECT_NE(forced.err.find("Warning: The rules were stored with an error"), std::string::npos) << forced;
  EXPECT_EQ(Tool({"get", kRules}).Line(), "if (srcfps > 30 and hdr) 'Video'");
}

TEST_F(CliRulesTest, GoodRulesAreStoredAndUnknownProfilesWarned) {
  struct Case {
    const char* rules;
    const char* warning;  // empty: none
  } cases[] = {
      {"if (srcfps < 30) 'Film' else 'Video'", ""},
      {"IF (SrcFps<30) 'FILM' // film first\nelse 'video'", ""},
      {"if (file = '*.mkv') 'Film' elseif (filename = 'x.iso') 'Video'", ""},
      {"// comment only", ""},
      {"if (hdr) 'Flim' else 'Video'", "Warning: The rules choose \"flim\", which is no profile of the group"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rules);
    Result r = Tool({"set", kRules, c.rules});
    EXPECT_EQ(r.code, 0) << r;
    if (*c.warning) {
      EXPECT_EQ(r.err.rfind(c.warning, 0), 0u) << r;
    } else {
      EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(Tool({"get", kRules}).Line(), c.rules);
  }
}

}  // namespace
}  // namespace orlclitest
