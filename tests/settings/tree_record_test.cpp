// The tree record: byte-exact props records, round trips, records of unknown kinds and
// versions, damaged and hostile input, the nesting bound and the display marker.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/env_wrapper.h"
#include "settings/description_parser.h"
#include "settings/tree_record.h"
#include "tests/settings/display_marker_env.h"
#include "tests/settings/model_builders.h"

namespace orl {
namespace {

using test::Bin;
using test::Bool;
using test::Device;
using test::Folder;
using test::Hex;
using test::IdFolder;
using test::Int;
using test::MarkerEnv;
using test::Str;

// Writes settings trees as byte records, reads them back and compares bytes as well as objects.
// The helpers put records together by hand through RecordWriter, so the tests can choose kinds,
// versions and lengths freely and patch single fields afterwards. A folder record nests its
// children's records, each behind its own length, and one damaged value makes the whole tree
// unreadable. Unknown but well-formed content is kept and written back unchanged, while broken
// structure and too deep nesting give null. The marker test also swaps the environment, since
// export depends on a file there.
Bytes Le32(int32_t v) {
  Bytes b;
  RecordWriter(&b).Int32(v);
  return b;
}

// A value record with the given kind and props record.
Bytes ValueRecord(const AnsiString& kind, const Bytes& props) {
  Bytes out;
  RecordWriter w(&out);
  w.Text(kind);
  w.Text("id");
  w.Text("name");
  w.Wide(u"help");
  w.Text("");
  w.Text(props);
  return out;
}

// Fields 1 to 9 of a folder record (kind up to props).
Bytes FolderHead(const AnsiString& kind, const AnsiString& id, const WideString& name, const Bytes& props) {
  Bytes out;
  RecordWriter w(&out);
  w.Text(kind);
  w.Text(id);
  w.Wide(name);
  w.Text("NoneTab");
  w.Int32(1);
  w.Int32(1);
  w.Wide(u"help");
  w.Text("");
  w.Text(props);
  return out;
}

// A folder record with the given kind, props and already-encoded children.
Bytes FolderRecord(const AnsiString& kind, const Bytes& props, const std::vector<Bytes>& folders = {},
                   const std::vector<Bytes>& values = {}) {
  Bytes out = FolderHead(kind, "fid", u"fname", props);
  RecordWriter w(&out);
  // Both counts come before the first child, and each child record carries its length in front. In
  // a record without children the two counts are the last eight bytes, which later tests
  // overwrite.
  w.Int32(static_cast<int32_t>(folders.size()));
  w.Int32(static_cast<int32_t>(values.size()));
  for (const Bytes& f : folders) w.Text(f);
  for (const Bytes& v : values) w.Text(v);
  return out;
}

TEST(PropsRecords, BooleanAndIntegerAreByteExact) {
  auto b = MakeRef<TIBooleanValue>("b", "b", u"", "", true, 1, true);
  EXPECT_EQ(Hex(b->ExportProps()), "02 00 00 00 2B 00 01 00 00 00 01 01 00 00 00 01");
  auto n = MakeRef<TIIntegerValue>("i", "i", u"", "", -5, "-100..100", -1, 0);
  // Integers take four bytes with the lowest first, so -5 is FB FF FF FF. A text has its length in
  // bytes in front: the range -100..100 has nine characters, hence 09 00 00 00.
  EXPECT_EQ(Hex(n->ExportProps()),
            "04 00 00 00 2D 00 35 00 01 00 00 00 FB FF FF FF 09 00 00 00 2D 31 30 30 2E 2E 31 30 30 FF FF FF FF 00 00 "
            "00 00");
}

Ref<IFolder> SampleTree() {
  auto root = Folder("root");
  auto devices = Folder("devices");
  root->AddFolder(devices);
  auto dev = Device("0123456789ABCDEF", "beamer");
  devices->AddFolder(dev);
  dev->AddFolder(Folder("screenConfig"));
  dev->AddFolder(IdFolder("identification", true, true));
  root->AddFolder(MakeRef<TIPC>("pc", u"PC \u00e9", "", 0, 0, u"", "r", nullptr, "10.0.0.1", u"Box \u20ac"));
  // A version that needs more than 32 bits and a sign, so a cut to int32_t would show.
  root->AddFolder(MakeRef<TIKel>("kel", u"kel", "", 0, 0, u"", "", nullptr, -(int64_t(1) << 40)));
  auto group = test::Group("ProfileRoot{hdr}");
  group->AddFolder(test::Profile("Profile1{hdr}", true));
  root->AddFolder(group);
  root->AddValue(Str("s", u"auto", u"auto|PC"));
  root->AddValue(Int("n", -7, "-10..10"));
  root->AddValue(Bool("b", true));
  root->AddValue(Bin("x", Bytes("\0\xff", 2)));
  return root;
}

TEST(TreeRecord, RoundTripKeepsEveryFolderAndValue) {
  Ref<IFolder> tree = SampleTree();
  const Bytes record = tree->Export();
  Ref<IFolder> back = ReadFolderRecord(record, nullptr);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Export(), record);

  Ref<IFolder> dev = back->FindFolder("0123456789ABCDEF", true);
  ASSERT_TRUE(dev);
  EXPECT_EQ(As<IDevice>(dev)->GetDeviceType(), "beamer");
  EXPECT_EQ(dev->GetFolder(0)->GetID(), "identification");  // id folders come first
  EXPECT_TRUE(As<IID>(dev->GetFolder(0))->GetRenderTarget());
  EXPECT_TRUE(As<IDevice>(dev)->RenderTarget());
  // pc is a plain pointer, and the reference that FindFolder returned is gone after this line; the
  // folder stays alive because back holds it.
  const IPC* pc = As<IPC>(back->FindFolder("pc", false));
  ASSERT_TRUE(pc);
  EXPECT_EQ(pc->PcName(), u"Box \u20ac");
  EXPECT_EQ(pc->GetName(), u"PC \u00e9");
  EXPECT_EQ(pc->Reserved(), "r");
  EXPECT_EQ(As<IKel>(back->FindFolder("kel", false))->Version(), -(int64_t(1) << 40));
  EXPECT_TRUE(As<IProfileRoot>(back->FindFolder("ProfileRoot{hdr}", false)));
  EXPECT_EQ(As<IIntegerValue>(back->FindValue("n", false))->GetValue(), -7);
  EXPECT_EQ(As<IStringValue>(back->FindValue("s", false))->ValueRange(), u"auto|PC");
  EXPECT_EQ(As<IBinaryValue>(back->FindValue("x", false))->GetValue(), Bytes("\0\xff", 2));
  EXPECT_EQ(back->FindValue("n", false)->GetParent(), back.get());
}

// A copy writes the same record, links its own children and shares no state with the
// original but the values' descriptors.
TEST(CopyTree, SameRecordOwnLinksIndependentState) {
  Ref<IFolder> tree = SampleTree();
  tree->AddFolder(ReadFolderRecord(FolderRecord("folder", "\x01\x02\x03"), nullptr));  // plain folder with props
  tree->AddValue(ReadValueRecord(ValueRecord("color", Bytes("\x02\x00\x00\x00q\x00\x07", 7))));
  Ref<IFolder> copy = tree->CopyTree(nullptr);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Parent(), nullptr);
  EXPECT_EQ(copy->Export(), tree->Export());

  Ref<IFolder> dev = copy->FindFolder("0123456789ABCDEF", true);
  ASSERT_TRUE(dev);
  EXPECT_EQ(dev->Parent(), copy->FindFolder("devices", false).get());
  EXPECT_EQ(dev->GetFolder(0)->Parent(), dev.get());
  EXPECT_TRUE(As<IDevice>(dev)->RenderTarget());
  EXPECT_EQ(copy->FindValue("n", false)->GetParent(), copy.get());

  // The copy is changed and the original is then read: a shared value object would turn the -7
  // below into 3.
  As<IIntegerValue>(copy->FindValue("n", false))->SetValue_(3);
  As<IID>(dev->GetFolder(0))->SetActive(false);
  copy->FindFolder("devices", false)->SetName(u"renamed");
  EXPECT_EQ(As<IIntegerValue>(tree->FindValue("n", false))->GetValue(), -7);
  EXPECT_TRUE(As<IID>(tree->FindFolder("identification", true))->GetActive());
  EXPECT_EQ(tree->FindFolder("devices", false)->GetName(), u"devices");
  EXPECT_NE(copy->Export(), tree->Export());
}

TEST(TreeRecord, UnknownValueKindsAndVersionsSurviveVerbatim) {
  // The eight bytes are a length of 2, one UTF-16 unit r and two further bytes. The leading text
  // serves as the value's text, and the rest is kept as it came.
  const Bytes unknownKind = ValueRecord("color", Bytes("\x02\x00\x00\x00r\x00\xAA\xBB", 8));
  Ref<IValue> v = ReadValueRecord(unknownKind);
  ASSERT_TRUE(v);
  EXPECT_FALSE(v->IsKnown());
  EXPECT_EQ(v->Type_(), "color");
  EXPECT_EQ(v->ValueAsText(), u"r");
  EXPECT_EQ(v->Export(), unknownKind);

  // A string record of props version 2.
  Bytes props;
  RecordWriter w(&props);
  w.Wide(u"a");
  // The kind is known but this version is not, so the value must not pose as a string value; its
  // bytes are kept for export instead.
  w.Int32(2);
  w.Wide(u"a");
  const Bytes newer = ValueRecord("string", props);
  Ref<IValue> s = ReadValueRecord(newer);
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->IsKnown());
  EXPECT_EQ(s->Type_(), "string");
  EXPECT_EQ(As<IStringValue>(s), nullptr);
  EXPECT_EQ(s->Export(), newer);
}

TEST(TreeRecord, ParserBuiltUnknownValueWritesAReadableRecord) {
  Ref<IFolder> f = ParseSettingsDescription(u"[folder\\page\\page\\PageTab\\1\\1\\help]<color\\tint\\tint\\help>[/folder]");
  ASSERT_TRUE(f);
  ASSERT_EQ(f->ValueCount(), 1);
  // The parser has no props bytes for tint, so export writes the length of an empty text. Wholly
  // empty props would be refused on reading, as the damaged value case further down shows.
  EXPECT_EQ(Hex(As<TIValue>(f->GetValue(0))->ExportProps()), "00 00 00 00");
  Ref<IFolder> back = ReadFolderRecord(f->Export(), nullptr);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetValue(0)->Type_(), "color");
  EXPECT_EQ(back->Export(), f->Export());
}

TEST(TreeRecord, IdentificationPropsVersions) {
  Bytes v1;
  RecordWriter w1(&v1);
  w1.Int32(1);
  w1.Text("edid");
  // Version 1 ends here, without a render flag, which is then read as false.
  w1.Bool(true);
  Ref<IFolder> id1 = ReadFolderRecord(FolderRecord("id", v1), nullptr);
  ASSERT_TRUE(As<IID>(id1));
  EXPECT_EQ(As<IID>(id1)->IdType(), "edid");
  EXPECT_TRUE(As<IID>(id1)->GetActive());
  EXPECT_FALSE(As<IID>(id1)->GetRenderTarget());

  Bytes v3;
  RecordWriter w3(&v3);
  // The fields look familiar, but the unknown version makes the reader fall back to a plain folder
  // that keeps the props bytes and the name.
  w3.Int32(3);
  w3.Text("edid");
  w3.Bool(true);
  w3.Bool(true);
  Ref<IFolder> id3 = ReadFolderRecord(FolderRecord("id", v3), nullptr);
  ASSERT_TRUE(id3);
  EXPECT_EQ(id3->Type_(), "folder");
  EXPECT_EQ(As<IID>(id3), nullptr);
  EXPECT_EQ(As<TISimpleFolder>(id3)->Props(), v3);
  EXPECT_EQ(id3->GetName(), u"fname");
}

TEST(TreeRecord, UnknownFolderKindKeepsItsName) {
  // Unlike an identification of unknown version, which becomes a plain folder, an unknown kind
  // keeps its own kind text, so the record comes out unchanged.
  const Bytes record = FolderRecord("gadget", Bytes("\x01\x02\x03", 3), {FolderRecord("folder", "")},
                                    {ValueRecord("integer", Int("i", 3)->ExportProps())});
  Ref<IFolder> f = ReadFolderRecord(record, nullptr);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Type_(), "gadget");
  EXPECT_TRUE(f->GetMaxInterface() == IFolder::kIID);
  EXPECT_EQ(f->Export(), record);
}

TEST(TreeRecord, DamagedRecordsAreUnreadable) {
  const Bytes good = SampleTree()->Export();
  ASSERT_TRUE(ReadFolderRecord(good, nullptr));
  EXPECT_EQ(ReadFolderRecord(good + Bytes(1, '\0'), nullptr), nullptr);
  // Every cut of the record is refused.
  for (size_t n = 0; n < good.size(); ++n)
    ASSERT_EQ(ReadFolderRecord(good.substr(0, n), nullptr), nullptr) << "cut at " << n;

  struct Case {
    const char* what;
    Bytes record;
  } cases[] = {
      {"negative folder count", FolderRecord("folder", "")},
      {"damaged value", FolderRecord("folder", "", {}, {ValueRecord("color", "")})},
      {"damaged child", FolderRecord("folder", "", {FolderRecord("folder", "", {}, {ValueRecord("x", "")})})},
      {"value record with a byte over", FolderRecord("folder", "", {}, {ValueRecord("color", Le32(0)) + "!"})},
  };
  // Patch the counts of the first case: F = -1.
  Bytes& negative = cases[0].record;
  // A record without children ends in the two counts, four bytes each, so size minus 8 is where
  // the folder count starts.
  negative.replace(negative.size() - 8, 4, Le32(-1));
  for (const Case& c : cases) EXPECT_EQ(ReadFolderRecord(c.record, nullptr), nullptr) << c.what;
}

TEST(TreeRecord, CountsBeyondTheBytesLeftAreRefusedBeforeAllocating) {
  Bytes record = FolderRecord("folder", "");
  // Both counts now claim 2147483647 children with no bytes behind them. Reserving room for the
  // claimed number first would ask for gigabytes.
  record.replace(record.size() - 8, 8, Le32(0x7FFFFFFF) + Le32(0x7FFFFFFF));
  EXPECT_EQ(ReadFolderRecord(record, nullptr), nullptr);
  Bytes huge = ValueRecord("string", "");
  huge.replace(0, 4, Le32(0x7FFFFFF0));  // kind name longer than the record
  EXPECT_EQ(ReadValueRecord(huge), nullptr);
}

TEST(TreeRecord, OddUtf16LengthGivesWholeCodeUnitsAndConsumesAllBytes) {
  // The literal is split because \x00A would be read as one escape, A being a hex digit. Length 3
  // covers A, zero and Z: one whole unit and half of another, which is dropped. All three bytes
  // are still consumed, so the next number starts at 07.
  const Bytes odd("\x03\x00\x00\x00" "A\x00Z" "\x07\x00\x00\x00", 11);
  RecordReader r(odd);
  WideString s;
  ASSERT_TRUE(r.Wide(&s));
  EXPECT_EQ(s, u"A");
  int32_t next = 0;
  ASSERT_TRUE(r.Int32(&next));
  EXPECT_EQ(next, 7);
  EXPECT_TRUE(r.AtEnd());

  // A negative length counts as an empty text: the four length bytes are used up, the old content
  // is replaced, and x is left.
  const Bytes negative = Le32(-4) + "x";
  RecordReader neg(negative);
  AnsiString t = "old";
  ASSERT_TRUE(neg.Text(&t));
  EXPECT_EQ(t, "");
  EXPECT_EQ(neg.Left(), 1u);
}

// A chain of `levels` nested plain folders, built inside out in one pass.
Bytes NestedChain(int levels) {
  const Bytes head = FolderHead("folder", "f", u"", "");
  std::vector<size_t> sizes(static_cast<size_t>(levels) + 1, 0);
  sizes[static_cast<size_t>(levels)] = head.size() + 8;  // innermost: F = 0, V = 0
  // Each level adds its head, two counts and the child's length, the last three being 12 bytes, to
  // the child's size. The head here takes 58 bytes, so three levels give 66, then 136, then 206.
  for (int k = levels - 1; k >= 1; --k) sizes[static_cast<size_t>(k)] = head.size() + 12 + sizes[static_cast<size_t>(k) + 1];
  Bytes out;
  out.reserve(sizes[1]);
  // Each child is the last thing in its parent, so writing from the outside in needs no closing
  // bytes. Wrapping finished records level by level would copy the inner ones again each time,
  // which is slow for 20000 levels.
  for (int k = 1; k < levels; ++k) {
    out += head;
    out += Le32(1) + Le32(0) + Le32(static_cast<int32_t>(sizes[static_cast<size_t>(k) + 1]));
  }
  out += head + Le32(0) + Le32(0);
  return out;
}

int Depth(const IFolder& f) {
  int d = 1;
  for (const IFolder* p = &f; p->FolderCount() > 0; p = p->GetFolder(0).get()) ++d;
  return d;
}

TEST(TreeRecord, NestingIsBounded) {
  Ref<IFolder> deepest = ReadFolderRecord(NestedChain(kMaxTreeDepth), nullptr);
  ASSERT_TRUE(deepest);
  EXPECT_EQ(Depth(*deepest), kMaxTreeDepth);
  // One level past the bound is refused, and the far longer chain must fail in the same way
  // instead of using up the stack by recursion.
  EXPECT_EQ(ReadFolderRecord(NestedChain(kMaxTreeDepth + 1), nullptr), nullptr);
  EXPECT_EQ(ReadFolderRecord(NestedChain(20000), nullptr), nullptr);
}

TEST(TreeRecord, DisplayMarkerLeavesOutTheDeviceFolders) {
  MarkerEnv env;
  // env is declared first, so it is still alive when scoped is destroyed.
  ScopedEnv scoped(&env);
  auto root = Folder("root");
  auto devices = Folder("devices");
  devices->AddFolder(Device("D1"));
  devices->AddValue(Int("count", 1));
  root->AddFolder(devices);
  auto lookalike = Folder("devices2", u"Devices");  // the name must be exactly "devices"
  lookalike->AddFolder(Device("D2"));
  root->AddFolder(lookalike);

  Ref<IFolder> without = ReadFolderRecord(root->Export(), nullptr);
  ASSERT_TRUE(without);
  EXPECT_EQ(without->FindFolder("devices", false)->FolderCount(), 1);

  env.marker = true;
  Ref<IFolder> with = ReadFolderRecord(root->Export(), nullptr);
  ASSERT_TRUE(with);
  Ref<IFolder> saved = with->FindFolder("devices", false);
  // The devices folder itself and its value are still written; just its child folders are left
  // out.
  EXPECT_EQ(saved->FolderCount(), 0);
  EXPECT_EQ(saved->ValueCount(), 1);
  EXPECT_EQ(with->FindFolder("devices2", false)->FolderCount(), 1);
}

}  // namespace
}  // namespace orl
