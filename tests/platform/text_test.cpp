// 8-bit and UTF-8 text conversion.
#include <gtest/gtest.h>

#include "platform/env.h"

namespace orl {
namespace {

// Every byte 0x80-0xFF survives the round trip and means the same character on every
// system, so a stored blob reads alike on Windows and elsewhere.
TEST(AnsiText, EveryHighByteRoundTripsAsWindows1252) {
  AnsiString all;
  for (int b = 0x80; b <= 0xFF; ++b) all.push_back(static_cast<char>(b));
  WideString wide = AnsiToWide(all);
  ASSERT_EQ(wide.size(), all.size());
  EXPECT_EQ(WideToAnsi(wide), all);

  struct Case {
    unsigned char byte;
    char16_t unit;
  } cases[] = {{0xB0, 0x00B0},  // degree sign
               {0x80, 0x20AC},  // euro sign
               {0x8A, 0x0160}, {0x96, 0x2013}, {0x9F, 0x0178}, {0xA0, 0x00A0},
               {0xE9, 0x00E9}, {0xFF, 0x00FF},
               {0x81, 0x0081}, {0x9D, 0x009D}};  // unassigned in 1252: kept as C1 controls
  for (const Case& c : cases) {
    EXPECT_EQ(wide[c.byte - 0x80], c.unit) << std::hex << int{c.byte};
  }
}

TEST(AnsiText, CharactersWithoutAByteBecomeQuestionMarks) {
  EXPECT_EQ(WideToAnsi(u"a\u0100b\u4E2Dc"), "a?b?c");  // no best-fit "A" for U+0100
  EXPECT_EQ(WideToAnsi(u"\u20AC\u00B0"), "\x80\xB0");
  EXPECT_EQ(AnsiToWide("plain"), u"plain");
  EXPECT_EQ(AnsiToWide(""), u"");
  EXPECT_EQ(WideToAnsi(u""), "");
}

TEST(Utf8Text, RoundTripsEveryPlane) {
  const WideString text = u"A\u00B0\u20AC\U0001F600z";
  std::string utf8 = WideToUtf8(text);
  EXPECT_EQ(utf8, "A\xC2\xB0\xE2\x82\xAC\xF0\x9F\x98\x80z");
  EXPECT_EQ(Utf8ToWide(utf8), text);
}

TEST(Utf8Text, MalformedInputBecomesReplacementCharacters) {
  struct Case {
    std::string in;
    WideString out;
  } cases[] = {
      {"a\x80z", u"a\uFFFDz"},                // stray continuation byte
      {"a\xC0\xAFz", u"a\uFFFDz"},            // overlong "/"
      {"a\xED\xA0\x80z", u"a\uFFFDz"},        // encoded surrogate
      {"a\xF4\x90\x80\x80z", u"a\uFFFDz"},    // past U+10FFFF
      {"a\xE2\x82", u"a\uFFFD"},              // cut at the end
      {"a\xFFz", u"a\uFFFDz"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToWide(c.in), c.out) << c.in;
  EXPECT_EQ(WideToUtf8(WideString(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");  // unpaired surrogate
}

}  // namespace
}  // namespace orl
