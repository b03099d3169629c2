// Preparing rule texts: case, comments, blanks, the zoom renaming, file masks.
#include <gtest/gtest.h>

#include "profiles/rules/file_mask.h"
#include "profiles/rules/rule_text.h"

namespace orl {
namespace {

std::string U8(const WideString& s) { return WideToUtf8(s); }

TEST(RuleTextTest, PreprocessingCases) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"IF (SrcFps>30) 'Fast' ELSE 'Slow'", u"if(srcfps>30)'fast'else'slow'"},
      {u"if (a > 1)\t'x'\r\n", u"if(a>1)'x'"},
      // Blanks and characters above 255 are kept inside quotes only.
      {u"if (t='a b') \"c\u0416 d\" \u0416", u"if(t='a b')\"c\u0416 d\""},
      // Latin-1 capitals fold, the multiplication sign does not.
      {u"'\u00C4\u00D7\u00DE'", u"'\u00E4\u00D7\u00FE'"},
      // Comment lines, a comment after a statement, a comment on the last line
      // without a line break.
      {u"// first\nif (a>1) 'x' // why\r\nelse 'y' // end", u"if(a>1)'x'else'y'"},
      // A "//" counts also inside quotes.
      {u"if (u='http://host') 'x'\nelse 'y'", u"if(u='http:\nelse 'y'"},
      // Scanning from the end, the last pair of "///" is taken first.
      {u"///\n", u"/"},
      {u"/", u"/"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(U8(PreprocessRuleText(c.in)), U8(c.out)) << U8(c.in);
  }
}

// The removal as first written: erase in place at each "//", scanning from the end.
WideString RemoveCommentsByErasing(const WideString& text) {
  WideString out(text);
  for (ptrdiff_t i = static_cast<ptrdiff_t>(out.size()) - 2; i >= 0; --i) {
    const size_t at = static_cast<size_t>(i);
    if (at + 1 >= out.size() || out[at] != u'/' || out[at + 1] != u'/') continue;
    size_t end = at + 2;
    while (end < out.size() && out[end] != u'\r' && out[end] != u'\n') ++end;
    out.erase(at, end - at);
  }
  return out;
}

TEST(RuleTextTest, CommentRemovalAgreesWithErasingOnMixedTexts) {
  // Short texts over the characters that matter, every combination up to length 7.
  const char16_t alphabet[] = {u'/', u'a', u'\n', u'\r'};
  for (size_t len = 0; len <= 7; ++len) {
    size_t combos = 1;
    for (size_t i = 0; i < len; ++i) combos *= 4;
    for (size_t n = 0; n < combos; ++n) {
      WideString t;
      for (size_t i = 0, k = n; i < len; ++i, k /= 4) t.push_back(alphabet[k % 4]);
      ASSERT_EQ(U8(RemoveRuleComments(t)), U8(RemoveCommentsByErasing(t))) << U8(t);
    }
  }
}

TEST(RuleTextTest, QuoteOfOneKindIsClosedOnlyByTheSameKind) {
  EXPECT_EQ(U8(RemoveRuleBlanks(u"'a \" b' c \" d ' e\"")), U8(u"'a \" b'c\" d ' e\""));
}

TEST(RuleTextTest, ZoomRenamingKeepsCroppedAndUncroppedNames) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"srcwidth", u"uncroppedsrcwidth"},
      {u"srcheight", u"uncroppedsrcheight"},
      {u"targetwidth", u"uncroppedtargetwidth"},
      {u"targetheight", u"uncroppedtargetheight"},
      {u"croppedsrcwidth", u"croppedsrcwidth"},
      {u"uncroppedsrcwidth", u"uncroppedsrcwidth"},
      {u"croppedtargetheight", u"croppedtargetheight"},
      {u"uncroppedtargetheight", u"uncroppedtargetheight"},
      {u"if(srcwidth>croppedsrcwidth)'x'", u"if(uncroppedsrcwidth>croppedsrcwidth)'x'"},
  };
  for (const auto& c : cases) EXPECT_EQ(U8(RenameZoomFields(c.in)), U8(c.out)) << U8(c.in);
}

TEST(FileMaskTest, Cases) {
  struct Case {
    const char16_t* text;
    const char16_t* mask;
    bool match;
  } cases[] = {
      {u"Movie.MKV", u"*.mkv", true},
      {u"Movie.MKV", u"movie.*", true},
      {u"Movie.mkv", u"*.mp4", false},
      {u"anything", u"*.*", true},
      {u"", u"*.*", true},
      {u"", u"*", true},
      {u"abc", u"a?c", true},
      {u"ac", u"a?c", false},
      {u"abc", u"a*b*c*", true},
      {u"abd", u"a*c", false},
      // Without a dot the text has an empty extension, which fits the mask's "*".
      {u"readme", u"read*.*", true},
      {u"readme", u"*.txt", false},
      {u"a.b.c", u"*.c", true},
      {u"\u00C9T\u00C9.TS", u"\u00E9t\u00E9.ts", true},
      {u"a*b", u"a\\*b", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchesFileMask(c.text, c.mask), c.match) << U8(c.text) << " ~ " << U8(c.mask);
  }
}

TEST(FileMaskTest, ManyStarsStayFast) {
  // Backtracking over stars is bounded by the product of the lengths.
  WideString text(4000, u'a');
  WideString mask;
  for (int i = 0; i < 200; ++i) mask += u"*a";
  mask += u"b";
  EXPECT_FALSE(MatchesFileMask(text, mask));
}

}  // namespace
}  // namespace orl
