// Value objects: range checks, the three report modes with their callback payloads,
// AssignValue, ValueAsText, Duplicate and the interface answers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "orlSettings.h"
#include "settings/set_value_callback.h"
#include "tests/settings/model_builders.h"

namespace orl {
namespace {

using test::Bin;
using test::Bool;
using test::Folder;
using test::Int;
using test::Str;

// One recorded callback. dataWasNull is kept apart from data because Record turns a null pointer
// into empty Bytes, so data alone could not tell a null payload from a zero-length one.
struct Call {
  uint64_t context;
  std::string path, kind;
  Bytes data;
  bool dataWasNull;
  int32_t size;
};
// The callback is a plain function without captured state, so its records go to this shared list.
// SetUp empties it, and a test that counts calls per row has to empty it again itself.
std::vector<Call> g_calls;

// Copies the payload during the call, so the checks do not depend on the pointer staying valid
// afterwards. A negative size copies nothing, but the raw number is still recorded.
void ORL_CALL Record(uint64_t context, const char* path, const char* kind, const void* data, int32_t size) {
  g_calls.push_back({context, path, kind, data ? Bytes(static_cast<const char*>(data), size > 0 ? size : 0) : Bytes(),
                     data == nullptr, size});
}

// Registers the recording callback for one test and removes it afterwards.
class CallbackTest : public ::testing::Test {
 protected:
  // The list is emptied before the callback is registered. The context has eight different bytes,
  // so a value cut to 32 bits or with swapped halves would fail the payload test.
  void SetUp() override {
    g_calls.clear();
    SetSetValueCallback(&Record, 0x1122334455667788ull);
  }
  // The registration is not tied to any value object. Left in place, it would keep recording
  // writes made by later tests.
  void TearDown() override { SetSetValueCallback(nullptr, 0); }
};

// Copies the number in the machine's own byte order, which on a little-endian machine turns -2
// into fe ff ff ff.
Bytes Le32(int32_t v) {
  Bytes b(4, '\0');
  std::memcpy(b.data(), &v, 4);
  return b;
}

// The rows "ye" and "es" would pass a plain substring search, and so would "yes|no", which spans
// two items. An empty range accepts any text, while the empty item in "a||b" does not make the
// empty text valid.
TEST(StringRange, ItemsMatchWholeAndCaseSensitive) {
  struct Case {
    const char16_t* range;
    const char16_t* value;
    bool valid;
  } cases[] = {
      {u"auto|yes|no", u"no", true},    {u"auto|yes|no", u"auto", true}, {u"auto|yes|no", u"Auto", false},
      {u"auto|yes|no", u"ye", false},   {u"auto|yes|no", u"es", false},  {u"auto|yes|no", u"", false},
      {u"auto|yes|no", u"yes|no", false}, {u"", u"", true},               {u"", u"anything", true},
      {u"a||b", u"", false},
  };
  for (const Case& c : cases) {
    auto v = Str("s", u"auto", c.range);
    EXPECT_EQ(v->IsValidValue(c.value), c.valid) << WideToAnsi(c.range) << " / " << WideToAnsi(c.value);
  }
}

// Both ends of an interval belong to it. An item with an unreadable bound matches nothing, so
// "abc..10" refuses even 10, and the single number "05" does not match 5. The smallest int is
// written as -2147483647 - 1 because 2147483648 does not fit an int literal.
TEST(IntegerRange, IntervalsAndSingleNumbers) {
  struct Case {
    const char* range;
    int32_t value;
    bool valid;
  } cases[] = {
      {"-100..100", -100, true}, {"-100..100", 100, true},  {"-100..100", 101, false}, {"-100..100", -101, false},
      {"1..4|8", 8, true},       {"1..4|8", 3, true},       {"1..4|8", 5, false},      {"5", 5, true},
      {"5", 4, false},           {"abc..10", 0, false},     {"abc..10", 10, false},    {"0..x", 0, false},
      {"", -2147483647 - 1, true}, {"05", 5, false},        {"-2147483648..-2147483647", -2147483647 - 1, true},
  };
  for (const Case& c : cases) {
    // The initial 0 lies outside some of these ranges, such as "5". That does not matter here,
    // since only IsValidValue is asked and the stored value is never read.
    auto v = Int("i", 0, c.range);
    EXPECT_EQ(v->IsValidValue(c.value), c.valid) << c.range << " / " << c.value;
  }
}

// Items are counted, not numbers: the empty range has none and "0..100" has one, but "1..4|8" has
// two and therefore a gap.
TEST(IntegerRange, ContinuousWhenFewerThanTwoItems) {
  EXPECT_TRUE(Int("i", 0, "")->IsContinuousRange());
  EXPECT_TRUE(Int("i", 0, "0..100")->IsContinuousRange());
  EXPECT_FALSE(Int("i", 0, "1..4|8")->IsContinuousRange());
}

// Every row starts from 7 in the range 0..10. The result says whether the value was accepted, not
// whether it changed, so writing 7 over 7 still answers true.
TEST_F(CallbackTest, ReportModesForIntegers) {
  struct Case {
    int32_t newValue;
    int32_t mode;
    bool result;
    int32_t after;
    size_t calls;
  } cases[] = {
      {7, 0, true, 7, 0},     // unchanged, silent
      {7, 1, true, 7, 0},     // unchanged: nothing stored, nothing reported
      {7, 2, true, 7, 1},     // mode 2 always reports
      {9, 0, true, 9, 0},     // change, silent
      {9, 1, true, 9, 1},     // change, reported
      {500, 2, false, 7, 0},  // out of range: refused, never reported
  };
  for (const Case& c : cases) {
    // SetUp runs once per test, not once per row, so without this the counts of earlier rows would
    // add up.
    g_calls.clear();
    auto v = Int("level", 7, "0..10");
    EXPECT_EQ(v->SetValue(c.newValue, c.mode), c.result) << c.newValue << " mode " << c.mode;
    EXPECT_EQ(v->GetValue(), c.after);
    EXPECT_EQ(g_calls.size(), c.calls) << c.newValue << " mode " << c.mode;
  }
}

TEST_F(CallbackTest, StringSetValueRefusesOutOfRangeAndReportsChanges) {
  auto v = Str("levels", u"auto", u"auto|PC|TV");
  // The range holds "PC", so the lower-case text is refused. Mode 2 is used because it would
  // report even an unchanged value if the write were accepted.
  EXPECT_FALSE(v->SetValue(u"pc", 2));
  EXPECT_EQ(v->GetValue(), u"auto");
  EXPECT_TRUE(v->SetValue(u"auto", 1));
  // Covers both writes above: the refused one in mode 2 and the accepted but unchanged one in mode
  // 1.
  EXPECT_TRUE(g_calls.empty());
  EXPECT_TRUE(v->SetValue(u"auto", 2));
  EXPECT_EQ(g_calls.size(), 1u);
}

// Seven writes in mode 1, each a real change, so the index in g_calls follows the order of the
// writes. The values are attached to the page first, because the reported path is built from their
// parents.
TEST_F(CallbackTest, PayloadsPerKindWithPathAfterStoring) {
  auto root = Folder("root");
  auto page = Folder("page");
  root->AddFolder(page);
  auto s = Str("text", u"", u"");
  auto n = Int("number", 0);
  auto b = Bool("flag", false);
  auto bin = Bin("blob", "");
  // The four values have different types, so each is converted to Ref<IValue> to give the braced
  // list one element type.
  for (Ref<IValue> v : {Ref<IValue>(s), Ref<IValue>(n), Ref<IValue>(b), Ref<IValue>(bin)}) page->AddValue(v);

  s->SetValue(u"A\u00e9", 1);
  n->SetValue(-2, 1);
  b->SetValue(true, 1);
  // Going back to false is a second change, which yields a payload for each of the two states.
  b->SetValue(false, 1);
  bin->SetValue(Bytes("\x00\x01\xff", 3), 1);
  // The text and the blob were filled above, so emptying them counts as a change. On values that
  // were still empty, mode 1 would report nothing.
  s->SetValue(u"", 1);
  bin->SetValue(Bytes(), 1);

  // Stops the test here if a call is missing, since the indexing below would otherwise run past
  // the end of the vector.
  ASSERT_EQ(g_calls.size(), 7u);
  EXPECT_EQ(g_calls[0].context, 0x1122334455667788ull);
  EXPECT_EQ(g_calls[0].path, "root\\page\\text");
  EXPECT_EQ(g_calls[0].kind, "string");
  EXPECT_EQ(g_calls[0].size, 4);
  // Two UTF-16 units, low byte first, make four bytes with no terminator. The length is passed
  // explicitly because the literal contains zero bytes.
  EXPECT_EQ(g_calls[0].data, Bytes("A\0\xe9\0", 4));
  EXPECT_EQ(g_calls[1].kind, "integer");
  EXPECT_EQ(g_calls[1].data, Le32(-2));
  EXPECT_EQ(g_calls[2].kind, "boolean");
  EXPECT_EQ(g_calls[2].data, Le32(1));
  EXPECT_EQ(g_calls[3].data, Le32(0));
  EXPECT_EQ(g_calls[4].path, "root\\page\\blob");
  EXPECT_EQ(g_calls[4].data, Bytes("\x00\x01\xff", 3));
  // Empty texts and byte strings pass no data.
  EXPECT_TRUE(g_calls[5].dataWasNull);
  EXPECT_EQ(g_calls[5].size, 0);
  EXPECT_TRUE(g_calls[6].dataWasNull);
  EXPECT_EQ(g_calls[6].size, 0);
}

TEST(ValueAsText, PerKind) {
  EXPECT_EQ(Int("i", -5)->ValueAsText(), u"-5");
  EXPECT_EQ(Int("i", 120)->ValueAsText(), u"120");
  EXPECT_EQ(Bool("b", true)->ValueAsText(), u"+");
  EXPECT_EQ(Bool("b", false)->ValueAsText(), u"-");
  // Binary values have no text form and answer an empty text, so comparing texts cannot tell two
  // of them apart.
  EXPECT_EQ(Bin("x", "abc")->ValueAsText(), u"");
  EXPECT_EQ(Str("s", u"4 / 3")->ValueAsText(), u"4 / 3");
}

TEST(AssignValue, OnlyBetweenKnownValuesOfTheSameKind) {
  auto n = Int("i", 3, "0..10");
  EXPECT_FALSE(n->AssignValue(Bool("b", true).get()));
  EXPECT_EQ(n->GetValue(), 3);
  // The target's range decides: 50 is a legal value for the source, which has no range, but not
  // for 0..10.
  EXPECT_FALSE(n->AssignValue(Int("j", 50).get()));  // outside the own range
  EXPECT_EQ(n->GetValue(), 3);
  EXPECT_TRUE(n->AssignValue(Int("j", 8).get()));
  EXPECT_EQ(n->GetValue(), 8);
  EXPECT_FALSE(n->AssignValue(nullptr));

  // Its type name is "string", yet it is not a string value object. A matching type name alone is
  // not enough for the assignment below.
  auto unknownString = MakeRef<TIUnknownValue>("string", "s", "s", u"", "");
  auto s = Str("s", u"a");
  EXPECT_FALSE(s->AssignValue(unknownString.get()));
  EXPECT_TRUE(s->AssignValue(Str("t", u"b").get()));
  EXPECT_EQ(s->GetValue(), u"b");

  auto b = Bool("b", false);
  EXPECT_TRUE(b->AssignValue(Bool("c", true).get()));
  EXPECT_TRUE(b->GetValue());
  auto bin = Bin("x", "");
  EXPECT_TRUE(bin->AssignValue(Bin("y", "zz").get()));
  EXPECT_EQ(bin->GetValue(), "zz");
  // The other direction is accepted: an unknown value whose type name is "string" takes from a
  // known string value.
  EXPECT_TRUE(unknownString->AssignValue(s.get()));
}

// Every kind answers whether the source's value was taken; a refused one leaves the
// target's record as it was.
TEST(AssignValue, SaysWhetherTheValueWasTakenForEveryKind) {
  auto unknown = [](const AnsiString& kind) { return MakeRef<TIUnknownValue>(kind, "u", "u", u"", ""); };
  struct Case {
    const char* what;
    // The table holds references, so the temporaries built in its rows live until the loop is
    // done. A null source stands for assigning from nothing.
    Ref<IValue> target, source;
    bool taken;
  } cases[] = {
      {"string in range", Str("s", u"a", u"a|b"), Str("t", u"b"), true},
      {"string outside the range", Str("s", u"a", u"a|b"), Str("t", u"c"), false},
      {"string from an integer", Str("s", u"1"), Int("t", 1), false},
      {"string from an unknown string", Str("s", u"a"), unknown("string"), false},
      {"integer in range", Int("i", 3, "0..10"), Int("j", 8), true},
      {"integer equal to its own", Int("i", 3, "0..10"), Int("j", 3), true},
      {"integer outside the range", Int("i", 3, "0..10"), Int("j", 50), false},
      {"integer from a boolean", Int("i", 0), Bool("b", true), false},
      {"boolean", Bool("b", false), Bool("c", true), true},
      {"boolean equal to its own", Bool("b", true), Bool("c", true), true},
      {"boolean from an integer", Bool("b", false), Int("i", 1), false},
      {"boolean from an unknown boolean", Bool("b", false), unknown("boolean"), false},
      {"boolean from none", Bool("b", false), nullptr, false},
      {"binary", Bin("x", ""), Bin("y", "zz"), true},
      {"binary from a string", Bin("x", ""), Str("s", u"zz"), false},
      {"binary from an unknown binary", Bin("x", "a"), unknown("binary"), false},
      {"binary from none", Bin("x", "a"), nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole record is kept rather than just the value, so a refused assignment that altered
    // any exported field would show.
    const Bytes before = c.target->Export();
    EXPECT_EQ(c.target->AssignValue(c.source.get()), c.taken);
    if (c.taken) {
      // The source may be used here because the rows with a null source all expect a refusal.
      EXPECT_EQ(c.target->ValueAsText(), c.source->ValueAsText());
      // ValueAsText is empty for binary values, so their bytes are compared separately.
      if (auto* bin = As<IBinaryValue>(c.target)) EXPECT_EQ(bin->GetValue(), As<IBinaryValue>(c.source)->GetValue());
    } else {
      EXPECT_EQ(c.target->Export(), before);
    }
  }
}

TEST(Duplicate, CopiesEveryFieldAndIsUnattached) {
  auto page = Folder("page");
  // Value, neutral and default are all different (4, -1, 2), so a copy that dropped or swapped one
  // of them would export another record.
  auto n = MakeRef<TIIntegerValue>("id", "name", u"help", "res", 4, "0..9", -1, 2);
  page->AddValue(n);
  Ref<IValue> copy = n->Duplicate();
  ASSERT_TRUE(copy);
  // Equal exports would also result from handing back the same object, so the identity is checked
  // first.
  EXPECT_NE(copy.get(), static_cast<IValue*>(n.get()));
  // The original was added to the page above, so a copied parent pointer would show here.
  EXPECT_EQ(copy->GetParent(), nullptr);
  EXPECT_EQ(copy->Export(), n->Export());

  auto s = MakeRef<TIStringValue>("s", "n", u"h", "r", u"v", u"v|w", u"x", u"w");
  EXPECT_EQ(s->Duplicate()->Export(), s->Export());
  auto b = MakeRef<TIBooleanValue>("b", "n", u"h", "r", true, 2, false);
  EXPECT_EQ(b->Duplicate()->Export(), b->Export());
  auto bin = MakeRef<TIBinaryValue>("x", "n", u"h", "r", "1", "2", "3");
  EXPECT_EQ(bin->Duplicate()->Export(), bin->Export());

  auto unknown = MakeRef<TIUnknownValue>("color", "c", "c", u"h", "");
  // The length 7 is given because the bytes include zeros, at which a plain literal would end. The
  // copy has to carry these props along.
  ASSERT_TRUE(unknown->ImportProps(Bytes("\x02\x00\x00\x00q\x00\x07", 7)));
  EXPECT_EQ(unknown->Duplicate()->Export(), unknown->Export());
}

// A copy shares its original's descriptor until one of them reads a props record, which
// then changes only its own range, neutral and default.
TEST(Duplicate, SharesTheDescriptorUntilAPropsRecordIsRead) {
  auto n = MakeRef<TIIntegerValue>("n", "name", u"help", "", 4, "0..9", -1, 2);
  Ref<IValue> copy = n->Duplicate();
  auto* c = dynamic_cast<TIIntegerValue*>(copy.get());
  ASSERT_TRUE(c);
  // Compares addresses: the copy uses the very same descriptor object, not an equal one.
  EXPECT_EQ(&c->Descriptor(), &n->Descriptor());

  // The record comes from a value with another id and another current value. Only its range,
  // neutral and default reach the copy, which keeps the id "n".
  ASSERT_TRUE(c->ImportProps(MakeRef<TIIntegerValue>("m", "m", u"", "", 1, "0..1", 7, 1)->ExportProps()));
  EXPECT_NE(&c->Descriptor(), &n->Descriptor());
  EXPECT_EQ(c->ValueRange(), "0..1");
  // 5 lies in 0..9 but not in 0..1, so it tells which descriptor the check uses. The original must
  // still accept it.
  EXPECT_FALSE(c->IsValidValue(5));
  EXPECT_EQ(c->NeutralValue(), 7);
  EXPECT_EQ(c->ID(), "n");
  EXPECT_EQ(n->ValueRange(), "0..9");
  EXPECT_TRUE(n->IsValidValue(5));
  EXPECT_EQ(n->NeutralValue(), -1);
  EXPECT_EQ(n->GetValue(), 4);

  auto s = MakeRef<TIStringValue>("s", "n", u"h", "", u"a", u"a|b", u"", u"a");
  Ref<IValue> sc = s->Duplicate();
  ASSERT_TRUE(dynamic_cast<TIStringValue*>(sc.get())
                  ->ImportProps(MakeRef<TIStringValue>("t", "t", u"", "", u"z", u"z", u"", u"z")->ExportProps()));
  EXPECT_EQ(s->ValueRange(), u"a|b");
  EXPECT_EQ(s->GetValue(), u"a");
  EXPECT_EQ(As<IStringValue>(sc)->ValueRange(), u"z");
}

// The unknown value has no interface beyond IValue, and IsKnown is false for exactly that row. No
// value answers to the folder interface.
TEST(Interfaces, MostSpecificInterfaceAndQueries) {
  struct Case {
    Ref<IValue> value;
    Guid most;
  } cases[] = {
      {Str("s", u""), IStringValue::kIID},
      {Int("i", 0), IIntegerValue::kIID},
      {Bool("b", false), IBooleanValue::kIID},
      {Bin("x", ""), IBinaryValue::kIID},
      {MakeRef<TIUnknownValue>("color", "c", "c", u"", ""), IValue::kIID},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.value->GetMaxInterface() == c.most) << c.value->Type_();
    EXPECT_TRUE(c.value->QueryInterface(c.most));
    EXPECT_TRUE(c.value->QueryInterface(IValue::kIID));
    EXPECT_FALSE(c.value->QueryInterface(IFolder::kIID));
    EXPECT_EQ(c.value->IsKnown(), c.most != IValue::kIID);
  }
  EXPECT_FALSE(Int("i", 0)->QueryInterface(IStringValue::kIID));
  EXPECT_EQ(QueryInterface<IStringValue>(Ref<IValue>(Int("i", 0))), nullptr);
}

TEST(ValuePath, ParentPathOrBareIdAfterDeletion) {
  auto root = Folder("root");
  auto page = Folder("page");
  root->AddFolder(page);
  // This reference keeps the value alive after the page has dropped it, so it can still be asked
  // for its parent and path.
  Ref<IValue> v = Int("level", 1);
  page->AddValue(v);
  EXPECT_EQ(v->GetPath(), "root\\page\\level");
  v->Delete();
  EXPECT_EQ(page->ValueCount(), 0);
  EXPECT_EQ(v->GetParent(), nullptr);
  EXPECT_EQ(v->GetPath(), "level");
  v->Delete();  // without a parent: nothing happens
}

}  // namespace
}  // namespace orl
