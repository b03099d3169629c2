// Carrying a stored tree into a fresh one: values by id with the nearest counterpart
// first, ranges and kinds of the fresh values, dropped folders, and the appliance's
// profile categories, profiles and pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/appliance_mode.h"
#include "library/settings_rebuild.h"
#include "settings/merge.h"
#include "store/path_resolution.h"
#include "tests/store/store_test_support.h"

namespace orl {
namespace {

using storetest::Tree;

int32_t IntAt(IFolder* root, const char16_t* path) {
  auto* n = As<IIntegerValue>(FindDeviceValue("", root, path, kKindInteger));
  return n ? n->GetValue() : -1000;
}
std::u16string TextAt(IFolder* root, const char16_t* path) {
  auto* s = As<IStringValue>(FindDeviceValue("", root, path, kKindString));
  return s ? s->GetValue() : u"<none>";
}
std::vector<std::string> ChildIds(IFolder* f) {
  std::vector<std::string> ids;
  for (int32_t i = 0; f && i < f->FolderCount(); ++i) ids.push_back(f->GetFolder(i)->GetID());
  return ids;
}

const char16_t kFresh[] =
    u"[folder\\root\\root\\\\\\\\]"
    u"[folder\\a\\a\\ATab\\1\\1\\help][folder\\a1\\a1\\A1Tab\\1\\1\\help]<integer\\n\\n\\help\\0\\0..10\\-1\\0>[/folder][/folder]"
    u"[folder\\b\\b\\BTab\\1\\1\\help]"
    u"  <integer\\n\\n\\help\\0\\0..10\\-1\\0><string\\s\\the s\\help\\x\\x|y\\\\x><boolean\\f\\f\\help\\-\\0\\->"
    u"[/folder]"
    u"[/folder]";

TEST(Merge, ValuesFindTheNearestCounterpartOrElseTheFirstInTheTree) {
  Ref<IFolder> fresh = Tree(kFresh);
  Ref<IFolder> stored = Tree(
      u"[folder\\root\\root\\\\\\\\]"
      u"[folder\\b\\b\\\\\\\\][folder\\inner\\inner\\\\\\\\]<integer\\n\\n\\help\\3\\\\\\>[/folder][/folder]"
      u"[folder\\gone\\gone\\\\\\\\]<integer\\n\\n\\help\\4\\\\\\>[/folder]"
      u"[/folder]");
  ASSERT_TRUE(MergeStoredSettings(stored.get(), fresh.get(), LoadMergeSteps()));
  // "inner" no longer exists: its value goes to the first n below b's counterpart...
  EXPECT_EQ(IntAt(fresh.get(), u"b\\n"), 3);
  // ..."gone" has no counterpart at all: its value goes to the first n of the tree.
  EXPECT_EQ(IntAt(fresh.get(), u"a\\a1\\n"), 4);
  EXPECT_EQ(ChildIds(fresh.get()), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(ChildIds(fresh->FindFolder("b", false).get()), std::vector<std::string>{});
}

TEST(Merge, FreshRangesAndKindsDecide) {
  struct Case {
    const char16_t* storedValue;
    const char* what;
    int32_t n;
    std::u16string s;
    bool f;
  } cases[] = {
      {u"<integer\\n\\n\\help\\7\\0..100\\-1\\0>", "in range", 7, u"x", false},
      {u"<integer\\n\\n\\help\\50\\0..100\\-1\\0>", "outside the fresh range", 0, u"x", false},
      {u"<string\\n\\n\\help\\7\\\\\\>", "string for an integer", 0, u"x", false},
      {u"<string\\s\\s\\help\\y\\\\\\>", "string in range", 0, u"y", false},
      {u"<string\\s\\s\\help\\z\\\\\\>", "string outside the range", 0, u"x", false},
      {u"<string\\the s\\s\\help\\y\\\\\\>", "matched by display name", 0, u"y", false},
      {u"<boolean\\f\\f\\help\\+\\1\\+>", "boolean", 0, u"x", true},
      {u"<integer\\f\\f\\help\\1\\\\\\>", "integer for a boolean", 0, u"x", false},
      {u"<color\\n\\n\\help>", "unknown kind", 0, u"x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<IFolder> fresh = Tree(kFresh);
    Ref<IFolder> stored = Tree(std::u16string(u"[folder\\root\\root\\\\\\\\][folder\\b\\b\\\\\\\\]") + c.storedValue +
                               u"[/folder][/folder]");
    ASSERT_TRUE(MergeStoredSettings(stored.get(), fresh.get(), LoadMergeSteps()));
    EXPECT_EQ(IntAt(fresh.get(), u"b\\n"), c.n);
    EXPECT_EQ(TextAt(fresh.get(), u"b\\s"), c.s);
    auto* f = As<IBooleanValue>(FindDeviceValue("", fresh.get(), u"b\\f", kKindBoolean));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetValue(), c.f);
    EXPECT_EQ(fresh->FindFolder("b", false)->ValueCount(), 3);  // nothing added outside profiles
  }
}

const char16_t kFreshAppliance[] =
    u"[folder\\root\\root\\\\\\\\]"
    u"[folder\\settings\\settings\\\\\\\\help]"
    u"  [folder\\hdrSettings\\hdr settings\\TarnHdrTab\\1\\1\\help]"
    u"    <integer\\shadow\\shadow\\help\\1\\0..6\\-1\\1><integer\\highlight\\hl\\help\\3\\0..5\\-1\\3>"
    u"  [/folder]"
    u"[/folder]"
    u"[folder\\config\\config\\\\\\\\help]"
    u"  [folder\\remoteConfig\\remote\\TarnRemoteTab\\1\\1\\help]<integer\\remoteInputPress\\r\\help\\3\\0..50\\-1\\3>[/folder]"
    u"[/folder]"
    u"[folder\\profiles\\profiles\\TarnProfilesTab\\\\\\help]"
    u"  [folder\\xtraProfiles\\x\\NoneTab\\1\\1\\help][folder\\temporary\\t\\NoneTab\\1\\1\\help]"
    u"    [folder\\hdrSettings\\hdr settings\\TarnHdrTab\\1\\1\\help][/folder][/folder][/folder]"
    u"  [folder\\resProfiles\\r\\NoneTab\\1\\1\\help][folder\\resProfiles_SD\\SD\\NoneTab\\1\\1\\help][/folder][/folder]"
    u"  [folder\\sourceProfiles\\s\\NoneTab\\1\\1\\help]<integer\\activeProfileId\\a\\help\\1\\0..1000000\\1\\1>[/folder]"
    u"  [folder\\displayProfiles\\d\\NoneTab\\1\\1\\help]<integer\\activeProfileId\\a\\help\\1\\0..1000000\\1\\1>[/folder]"
    u"[/folder]"
    u"[/folder]";

class ApplianceMerge : public ::testing::Test {
 protected:
  void SetUp() override { SetApplianceModeForTesting(true); }
  void TearDown() override { SetApplianceModeForTesting(false); }
  IFolder* At(IFolder* root, const char16_t* path) { return FindDeviceFolder("", root, path).get(); }
};

TEST_F(ApplianceMerge, ProfilesKeepOnlyTheirPageValuesWithCatalogueFields) {
  Ref<IFolder> fresh = Tree(kFreshAppliance);
  Ref<IFolder> stored = Tree(
      u"[folder\\root\\root\\\\\\\\]"
      u"[folder\\profiles\\profiles\\\\\\\\]"
      u"  [folder\\xtraProfiles\\x\\\\\\\\][folder\\temporary\\t\\\\\\\\]"
      u"    [folder\\hdrSettings\\h\\\\\\\\]<integer\\shadow\\s\\help\\5\\0..100\\-1\\0>[/folder][/folder][/folder]"
      u"  [folder\\resProfiles\\r\\\\\\\\]"
      u"    [folder\\resProfiles_SD\\SD\\\\\\\\][folder\\hdrSettings\\h\\\\\\\\]"
      u"      <integer\\shadow\\s\\help\\4\\\\\\><integer\\retired\\x\\help\\4\\\\\\><integer\\highlight\\h\\help\\9\\\\\\>"
      u"    [/folder][/folder]"
      u"    [folder\\resProfiles_gone\\gone\\\\\\\\][folder\\hdrSettings\\h\\\\\\\\]<integer\\shadow\\s\\help\\2\\\\\\>"
      u"    [/folder][/folder]"
      u"  [/folder]"
      u"  [folder\\sourceProfiles\\s\\\\\\\\]<integer\\activeProfileId\\a\\help\\2\\\\\\>"
      u"    [folder\\sourceProfiles_profile1\\My player\\\\\\\\][/folder]"
      u"    [folder\\sourceProfiles_profile2\\Other player\\\\\\\\][folder\\hdrSettings\\h\\\\\\\\]"
      u"      <integer\\shadow\\s\\help\\6\\\\\\>[/folder][/folder]"
      u"  [/folder]"
      u"  [folder\\customProfileGroup1\\My group\\\\\\\\]<integer\\activeProfileId\\a\\help\\1\\\\\\>"
      u"    [folder\\customProfileGroup1_profile1\\First\\\\\\\\][folder\\hdrSettings\\h\\\\\\\\]"
      u"      <integer\\shadow\\s\\help\\2\\\\\\>[/folder][/folder]"
      u"  [/folder]"
      u"[/folder]"
      u"[/folder]");
  ASSERT_TRUE(MergeStoredSettings(stored.get(), fresh.get(), LoadMergeSteps()));
  IFolder* root = fresh.get();

  EXPECT_EQ(IntAt(root, u"profiles\\xtraProfiles\\temporary\\hdrSettings\\shadow"), 5);
  // The page is made from the catalogue's page: its header, and only the values it knows,
  // with the catalogue's range (an out-of-range number keeps the catalogue's value).
  IFolder* sd = At(root, u"profiles\\resProfiles\\resProfiles_SD\\hdrSettings");
  ASSERT_TRUE(sd);
  EXPECT_EQ(sd->TabName(), "TarnHdrTab");
  EXPECT_EQ(sd->GetName(), u"hdr settings");
  ASSERT_EQ(sd->ValueCount(), 2);
  EXPECT_EQ(sd->GetValue(0)->ID(), "shadow");
  EXPECT_EQ(As<IIntegerValue>(sd->GetValue(0))->GetValue(), 4);
  EXPECT_EQ(As<IIntegerValue>(sd->GetValue(0))->ValueRange(), "0..6");
  EXPECT_EQ(As<IIntegerValue>(sd->GetValue(1))->GetValue(), 3);
  // Categories keep only the profiles the catalogue has, or those users create.
  EXPECT_EQ(ChildIds(At(root, u"profiles\\resProfiles")), std::vector<std::string>{"resProfiles_SD"});
  IFolder* source = At(root, u"profiles\\sourceProfiles");
  EXPECT_EQ(ChildIds(source), (std::vector<std::string>{"sourceProfiles_profile1", "sourceProfiles_profile2"}));
  EXPECT_EQ(source->GetFolder(0)->GetName(), u"My player");
  EXPECT_EQ(source->GetFolder(0)->TabName(), "NoneTab");
  EXPECT_EQ(IntAt(root, u"profiles\\sourceProfiles\\activeProfileId"), 2);
  EXPECT_EQ(IntAt(root, u"profiles\\sourceProfiles\\sourceProfiles_profile2\\hdrSettings\\shadow"), 6);
  // A custom group is created with its active profile number.
  IFolder* custom = At(root, u"profiles\\customProfileGroup1");
  ASSERT_TRUE(custom);
  EXPECT_EQ(custom->GetName(), u"My group");
  auto* active = As<IIntegerValue>(custom->FindValue("activeProfileId", false));
  ASSERT_TRUE(active);
  EXPECT_EQ(active->GetValue(), 1);
  EXPECT_EQ(active->ValueRange(), "0..1000000");
  EXPECT_EQ(IntAt(root, u"profiles\\customProfileGroup1\\customProfileGroup1_profile1\\hdrSettings\\shadow"), 2);
  // A temporary profile was stored: no default profile folders, remote settings untouched.
  EXPECT_EQ(IntAt(root, u"config\\remoteConfig\\remoteInputPress"), 3);
  EXPECT_EQ(At(root, u"profiles\\displayProfiles")->FolderCount(), 0);
  // The base settings were not touched by the profile values.
  EXPECT_EQ(IntAt(root, u"settings\\hdrSettings\\shadow"), 1);
}

TEST_F(ApplianceMerge, WithoutTemporaryProfileTheDefaultProfileFoldersAreAdded) {
  Ref<IFolder> fresh = Tree(kFreshAppliance);
  Ref<IFolder> stored = Tree(
      u"[folder\\root\\root\\\\\\\\][folder\\profiles\\profiles\\\\\\\\]"
      u"[folder\\sourceProfiles\\s\\\\\\\\][folder\\sourceProfiles_profile1\\Mine\\\\\\\\][/folder][/folder]"
      u"[/folder][/folder]");
  ASSERT_TRUE(MergeStoredSettings(stored.get(), fresh.get(), LoadMergeSteps()));
  EXPECT_EQ(At(fresh.get(), u"profiles\\sourceProfiles")->FolderCount(), 1 + 8);
  EXPECT_EQ(At(fresh.get(), u"profiles\\displayProfiles")->FolderCount(), 4);
  EXPECT_EQ(IntAt(fresh.get(), u"config\\remoteConfig\\remoteInputPress"), 32);
}

TEST_F(ApplianceMerge, OnlyTheAppliancesOwnProfilesFolderIsSpecial) {
  const char16_t kStored[] =
      u"[folder\\root\\root\\\\\\\\][folder\\profiles\\profiles\\\\\\\\][folder\\xtraProfiles\\x\\\\\\\\][/folder]"
      u"[folder\\customThing\\c\\\\\\\\][/folder][/folder][/folder]";
  Ref<IFolder> fresh = Tree(kFreshAppliance);
  ASSERT_TRUE(MergeStoredSettings(Tree(kStored).get(), fresh.get(), LoadMergeSteps()));
  EXPECT_TRUE(At(fresh.get(), u"profiles\\customThing"));

  SetApplianceModeForTesting(false);
  fresh = Tree(kFreshAppliance);
  ASSERT_TRUE(MergeStoredSettings(Tree(kStored).get(), fresh.get(), LoadMergeSteps()));
  EXPECT_FALSE(At(fresh.get(), u"profiles\\customThing"));
  EXPECT_EQ(At(fresh.get(), u"profiles\\sourceProfiles")->FolderCount(), 0);
}

}  // namespace
}  // namespace orl

namespace orl {
namespace {

// A stored group's profiles keep their ids when they are well-formed and free; the
// others take the smallest numbers left, in order.
TEST(Merge, StoredProfilesKeepTheirIdsWhenWellFormedAndFree) {
  struct Case {
    const char* what;
    std::vector<std::string> stored, expected;
  } cases[] = {
      {"a gap after a deletion stays", {"Profile1{a}", "Profile3{a}"}, {"Profile1{a}", "Profile3{a}"}},
      {"the first profile keeps its number too", {"Profile3{a}", "Profile1{a}"}, {"Profile3{a}", "Profile1{a}"}},
      {"a repeated id is taken once",
       {"Profile2{a}", "Profile2{a}", "Profile1{a}"},
       {"Profile2{a}", "Profile3{a}", "Profile1{a}"}},
      {"malformed ids are renumbered, another spelling of the case is kept",
       {"Film", "Profile1{b}", "Profile01{a}", "Profile0{a}", "PROFILE2{A}", "Profile{a}"},
       {"Profile1{a}", "Profile3{a}", "Profile4{a}", "Profile5{a}", "PROFILE2{A}", "Profile6{a}"}},
      {"numbers beyond 32 bits are malformed",
       {"Profile4294967297{a}", "Profile2147483647{a}"},
       {"Profile1{a}", "Profile2147483647{a}"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<IFolder> fresh = Tree(u"[folder\\root\\root\\\\\\\\][folder\\a\\a\\ATab\\1\\1\\help][/folder][/folder]");
    std::u16string stored = u"[folder\\root\\root\\\\\\\\][profileRoot\\ProfileRoot{a}\\G\\\\\\\\]";
    for (size_t i = 0; i < c.stored.size(); ++i) {
      const std::u16string id = AnsiToWide(c.stored[i]);
      stored += u"[profile\\" + id + u"\\P" + AnsiToWide(std::to_string(i)) + u"\\\\\\\\]";
      if (i == 0) stored += u"[folder\\a\\a\\\\\\\\][/folder]";
      stored += u"[/profile]";
    }
    stored += u"[/profileRoot][/folder]";
    ASSERT_TRUE(MergeStoredSettings(Tree(stored).get(), fresh.get(), LoadMergeSteps()));
    Ref<IFolder> group = fresh->FindFolder("G", false);
    ASSERT_TRUE(group);
    std::vector<std::string> ids, names;
    for (int32_t i = 0; i < group->FolderCount(); ++i) {
      ids.push_back(group->GetFolder(i)->GetID());
      names.push_back(WideToUtf8(group->GetFolder(i)->GetName()));
    }
    EXPECT_EQ(ids, c.expected);
    EXPECT_EQ(names.size(), c.stored.size());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], "P" + std::to_string(i));
  }
}

}  // namespace
}  // namespace orl
