// The parsed form of integer ranges that hosts receive: interval bounds, list items,
// and bounds that do not parse.
#include <gtest/gtest.h>

#include <climits>

#include "settings/value.h"
#include "store/value_description.h"

namespace orl {
namespace {

TEST(ValueDescription, IntegerRangesGiveIntervalsOrLists) {
  struct Case {
    const char* range;
    int32_t form, minimum, maximum;
    std::vector<WideString> items;
  } cases[] = {
      {"", kRangeAny, 0, 0, {}},
      {"-5..12", kRangeInterval, -5, 12, {}},
      {"7", kRangeInterval, 7, 7, {}},
      // An unparsable bound empties the interval, as the value's own check reads it.
      {"x..3", kRangeInterval, INT32_MAX, 3, {}},
      {"1|3|5..7", kRangeList, 0, 0, {u"1", u"3", u"5..7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    auto v = MakeRef<TIIntegerValue>("n", "n", u"", "", 0, c.range, 0, 0);
    ValueDescription info = DescribeValueInfo(*v);
    EXPECT_EQ(info.kind, kValueKindInteger);
    EXPECT_EQ(info.rangeForm, c.form);
    EXPECT_EQ(info.minimum, c.minimum);
    EXPECT_EQ(info.maximum, c.maximum);
    EXPECT_EQ(info.choiceCount, static_cast<int32_t>(c.items.size()));
    if (c.form == kRangeList) EXPECT_EQ(RangeItems(*v), c.items);
  }
}

TEST(ValueDescription, BinaryDefaultsAreHexadecimal) {
  auto v = MakeRef<TIBinaryValue>("b", "b", u"", "", Bytes("\x01\xab", 2), Bytes(), Bytes("\xff", 1));
  WideString text;
  ASSERT_TRUE(ValueInfoText(*v, kValueTextCurrent, &text));
  EXPECT_EQ(text, u"01ab");
  ASSERT_TRUE(ValueInfoText(*v, kValueTextDefault, &text));
  EXPECT_EQ(text, u"ff");
  EXPECT_FALSE(ValueInfoText(*v, -1, &text));
}

}  // namespace
}  // namespace orl
