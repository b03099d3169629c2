// The description parser: element forms, field conversions, kinds, the cursor, text
// that ends early and the nesting bound.
#include <gtest/gtest.h>

#include "settings/description_parser.h"
#include "settings/tree_record.h"
#include "tests/settings/model_builders.h"

namespace orl {
namespace {

// Uses the overload without a cursor, which returns the last folder at the top level of the text,
// or null if there is none.
Ref<IFolder> Parse(const WideString& text) { return ParseSettingsDescription(text); }

// The value of a one-value folder text.
Ref<IValue> ParseValue(const WideString& valueElement) {
  // Values need a folder around them, as one at the top level is dropped. The result is null
  // unless exactly one value was parsed. The wrapping folder ends with this function, so tests
  // shouldn't use the value's parent.
  Ref<IFolder> f = Parse(u"[folder\\f\\f\\Tab\\1\\1\\help]" + valueElement + u"[/folder]");
  return f && f->ValueCount() == 1 ? f->GetValue(0) : nullptr;
}

// Neither text has a closing element; the end of the text closes the folder. The second shows that
// empty version fields become 0.
TEST(DescriptionParser, FolderFields) {
  Ref<IFolder> f = Parse(u"[folder\\deinterlacing\\deinterlacing\\DeinterlacingTab\\1\\1\\help]");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Type_(), "folder");
  EXPECT_EQ(f->GetID(), "deinterlacing");
  EXPECT_EQ(f->GetName(), u"deinterlacing");
  EXPECT_EQ(f->TabName(), "DeinterlacingTab");
  EXPECT_EQ(f->TabVersion(), 1);
  EXPECT_EQ(f->TabCompatible(), 1);
  EXPECT_EQ(f->Help(), u"help");
  EXPECT_EQ(f->Reserved(), "");
  EXPECT_TRUE(f->Profileable());
  EXPECT_EQ(f->Parent(), nullptr);

  Ref<IFolder> g = Parse(u"[folder\\processing\\processing\\ProfileParentTab\\\\\\help]");
  EXPECT_EQ(g->TabVersion(), 0);
  EXPECT_EQ(g->TabCompatible(), 0);
}

// The kind word selects the folder type and the meaning of the fields after help: a device type,
// an id type, an address and PC name, or a version number.
TEST(DescriptionParser, FolderKinds) {
  Ref<IFolder> dev = Parse(
      u"[device\\D1\\Screen\\DeviceTab\\1\\1\\help\\beamer]"
      u"[folder\\screenConfig\\screen\\ScreenTab\\1\\1\\help][/folder]"
      u"[id\\identification\\ident\\NoneTab\\1\\1\\help\\edid][/id]"
      u"[pc\\pc\\My PC\\NoneTab\\1\\1\\help\\10.1.2.3\\Box][/pc]"
      u"[kel\\kel\\kel\\NoneTab\\1\\1\\help\\-9000000000][/kel]"
      u"[Folder\\odd\\odd\\NoneTab\\1\\1\\help][/x]"
      u"[profileRoot\\g\\g\\ProfileRootTab\\1\\1\\help][profile\\p\\p\\ProfileTab\\1\\1\\help][/profile][/profileRoot]"
      u"[/device]");
  ASSERT_TRUE(As<IDevice>(dev));
  EXPECT_EQ(As<IDevice>(dev)->GetDeviceType(), "beamer");
  // The id folder went in front of the page added before it.
  ASSERT_EQ(dev->FolderCount(), 6);
  const IID* id = As<IID>(dev->GetFolder(0));
  ASSERT_TRUE(id);
  EXPECT_EQ(id->IdType(), "edid");
  // The text has no fields for these two flags, so they start as false.
  EXPECT_FALSE(id->GetActive());
  EXPECT_FALSE(id->GetRenderTarget());
  EXPECT_EQ(dev->GetFolder(1)->GetID(), "screenConfig");
  const IPC* pc = As<IPC>(dev->GetFolder(2));
  ASSERT_TRUE(pc);
  EXPECT_EQ(pc->IP(), "10.1.2.3");
  EXPECT_EQ(pc->PcName(), u"Box");
  // Too large for 32 bits, so the field must be read as a 64-bit number.
  EXPECT_EQ(As<IKel>(dev->GetFolder(3))->Version(), -9000000000LL);
  EXPECT_EQ(dev->GetFolder(4)->Type_(), "folder");  // kind words are case-sensitive
  EXPECT_TRUE(As<IProfileRoot>(dev->GetFolder(5)));
  EXPECT_TRUE(As<IProfile>(dev->GetFolder(5)->GetFolder(0)));
  EXPECT_EQ(dev->GetFolder(5)->GetFolder(0)->GetPath(), "D1\\g\\p");
}

// The fields run kind, id, name, help, value, range, neutral, default. Booleans have no range
// field, so their neutral value directly follows the current one.
TEST(DescriptionParser, ValueKindsAndConversions) {
  Ref<IValue> n = ParseValue(u"<integer\\debandLevel\\default debanding strength\\help\\0\\0..2\\-1\\0>");
  const IIntegerValue* i = As<IIntegerValue>(n);
  ASSERT_TRUE(i);
  EXPECT_EQ(n->Name(), "default debanding strength");
  EXPECT_EQ(i->GetValue(), 0);
  EXPECT_EQ(i->ValueRange(), "0..2");
  EXPECT_EQ(i->NeutralValue(), -1);
  EXPECT_EQ(i->DefaultValue(), 0);

  Ref<IBooleanValue> b = QueryInterface<IBooleanValue>(ParseValue(u"<boolean\\auto\\automatically\\help\\+\\1\\+>"));
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->GetValue());
  EXPECT_EQ(b->NeutralValue(), 1);
  EXPECT_TRUE(b->DefaultValue());

  Ref<IStringValue> s = QueryInterface<IStringValue>(ParseValue(u"<string\\sourceLevels\\source levels\\help\\auto\\auto|PC|TV|TV2|TV3\\\\auto>"));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetValue(), u"auto");
  EXPECT_EQ(s->ValueRange(), u"auto|PC|TV|TV2|TV3");
  EXPECT_EQ(s->NeutralValue(), u"");
  EXPECT_EQ(s->DefaultValue(), u"auto");

  Ref<IBinaryValue> x = QueryInterface<IBinaryValue>(ParseValue(u"<binary\\tmpHoldAR\\temp hold AR\\help\\\\\\>"));
  ASSERT_TRUE(x);
  EXPECT_EQ(x->GetValue(), "");

  // The degree sign is one wide character in the text and a single byte in the narrow name.
  Ref<IValue> degrees = ParseValue(u"<boolean\\rot\\rotate video 90\u00b0 in clockwise direction\\help\\-\\0\\->");
  ASSERT_TRUE(degrees);
  EXPECT_EQ(degrees->Name(), "rotate video 90\xb0 in clockwise direction");

  // An element of an unknown kind isn't dropped: its kind, id, name and help are kept. The fields
  // after these are not, so its value reads as empty text.
  Ref<IValue> u = ParseValue(u"<color\\tint\\tint name\\help text\\ignored>");
  ASSERT_TRUE(u);
  EXPECT_FALSE(u->IsKnown());
  EXPECT_EQ(u->Type_(), "color");
  EXPECT_EQ(u->Help(), u"help text");
  EXPECT_EQ(u->ValueAsText(), u"");
}

// Bad or missing fields never make an element fail. For booleans just "+" means true, so "1" gives
// false, and a neutral field that is empty, unreadable or absent gives 2.
TEST(DescriptionParser, MalformedFieldsTakeDefaults) {
  struct Case {
    const char16_t* element;
    bool value;
    int32_t neutral;
  } booleans[] = {
      {u"<boolean\\b\\b\\help\\1\\0\\+>", false, 0},
      {u"<boolean\\b\\b\\help\\+\\\\+>", true, 2},
      {u"<boolean\\b\\b\\help\\-\\x\\->", false, 2},
      {u"<boolean\\b>", false, 2},
  };
  for (const Case& c : booleans) {
    Ref<IBooleanValue> b = QueryInterface<IBooleanValue>(ParseValue(c.element));
    ASSERT_TRUE(b) << WideToAnsi(c.element);
    EXPECT_EQ(b->GetValue(), c.value) << WideToAnsi(c.element);
    EXPECT_EQ(b->NeutralValue(), c.neutral) << WideToAnsi(c.element);
  }
  EXPECT_EQ(As<IIntegerValue>(ParseValue(u"<integer\\i\\i\\help\\abc\\\\\\>"))->GetValue(), 0);
  // Too large for a 32-bit integer. The result is 0, as for text that isn't a number, and not the
  // nearest value that fits.
  EXPECT_EQ(As<IIntegerValue>(ParseValue(u"<integer\\i\\i\\help\\99999999999\\\\\\>"))->GetValue(), 0);
  // The value is stored unchecked, even outside its range.
  EXPECT_EQ(As<IIntegerValue>(ParseValue(u"<integer\\i\\i\\help\\7\\0..2\\\\>"))->GetValue(), 7);
  // Spaces and the slash belong to the value, and the extra separator before the closing bracket
  // doesn't disturb the default.
  Ref<IStringValue> s = QueryInterface<IStringValue>(ParseValue(u"<string\\anamorphStretch\\anamorphic stretch factor\\help\\4 / 3\\\\\\4 / 3\\>"));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetValue(), u"4 / 3");
  EXPECT_EQ(s->DefaultValue(), u"4 / 3");
}

TEST(DescriptionParser, TopLevelResultAndParentMode) {
  // Of two top-level folders the later one is returned, and the value between them, which has no
  // folder, is lost. Spaces and line breaks between elements are skipped.
  Ref<IFolder> last = Parse(u"  [folder\\a\\a\\T\\1\\1\\h][/folder]\r\n <integer\\lost\\lost\\h\\1\\\\\\> [folder\\b\\b\\T\\1\\1\\h]<integer\\i\\i\\h\\1\\\\\\>[/folder]");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->GetID(), "b");
  EXPECT_EQ(last->ValueCount(), 1);

  auto parent = test::Folder("parent");
  const WideString text = u"xx[folder\\c\\c\\T\\1\\1\\h]<string\\s\\s\\h\\v\\\\\\>[/folder]<integer\\top\\top\\h\\3\\\\\\>[/parent]tail";
  // The cursor counts from 1, so this starts at the first character, and cursor - 1 is the index
  // for substr below.
  size_t cursor = 1;
  // With a parent given, folders and values are added to it and nothing is returned, so even a
  // top-level value is kept.
  EXPECT_EQ(ParseSettingsDescription(text, cursor, parent.get()), nullptr);
  EXPECT_EQ(parent->FolderCount(), 1);
  EXPECT_EQ(parent->ValueCount(), 1);
  EXPECT_EQ(parent->FindValue("s", true)->GetPath(), "parent\\c\\s");
  // The closing element ended the call; the cursor stands just after it.
  EXPECT_EQ(text.substr(cursor - 1), u"tail");
}

TEST(DescriptionParser, TextEndingInsideAnElementKeepsWhatCameBefore) {
  // The second value has no closing '>', so it is dropped as a whole, although its number could be
  // read.
  Ref<IFolder> f = Parse(u"[folder\\f\\f\\T\\1\\1\\h]<integer\\a\\a\\h\\1\\\\\\><integer\\b\\b\\h\\2");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->ValueCount(), 1);
  // The same for a folder: without its ']' the inner header creates nothing, while the outer
  // folder stays.
  Ref<IFolder> g = Parse(u"[folder\\g\\g\\T\\1\\1\\h][folder\\inner\\inner");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->FolderCount(), 0);
  EXPECT_EQ(Parse(u"no elements at all"), nullptr);
}

TEST(DescriptionParser, UnclosedFoldersNestAtMostTheTreeDepth) {
  WideString text;
  for (int i = 0; i < 100000; ++i) text += u"[folder\\f\\f\\T\\1\\1\\h]";
  Ref<IFolder> f = Parse(text);
  ASSERT_TRUE(f);
  // Counts the outermost folder as level 1, then follows the first child down, which is enough
  // because each opening element nests in the one before it.
  int depth = 1;
  for (const IFolder* p = f.get(); p->FolderCount() > 0; p = p->GetFolder(0).get()) ++depth;
  EXPECT_EQ(depth, kMaxTreeDepth);
  // What was built is a tree that writes and reads back.
  EXPECT_TRUE(ReadFolderRecord(f->Export(), nullptr));
}

// Root and page already use two levels, so parsing may add at most kMaxTreeDepth - 2 below page. A
// limit counted from page alone would make the whole tree two less than that number plus two
// levels deep, more than its record may hold.
TEST(DescriptionParser, NestingBelowAParentCountsTheParentsDepth) {
  WideString text;
  for (int i = 0; i < 1000; ++i) text += u"[folder\\f\\f\\T\\1\\1\\h]";
  auto root = test::Folder("root");
  auto page = test::Folder("page");
  root->AddFolder(page);
  size_t cursor = 1;
  ParseSettingsDescription(text, cursor, page.get());
  int depth = 1;
  // Measured from the root, not from page, since the limit applies to the whole tree.
  for (const IFolder* p = root.get(); p->FolderCount() > 0; p = p->GetFolder(0).get()) ++depth;
  EXPECT_EQ(depth, kMaxTreeDepth);
  // The whole tree, with the folders it held before, still writes a readable record.
  EXPECT_TRUE(ReadFolderRecord(root->Export(), nullptr));
}

}  // namespace
}  // namespace orl
