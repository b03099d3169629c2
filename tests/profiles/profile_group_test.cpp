// Forming, extending, copying and dissolving profile groups on the default tree.
#include <gtest/gtest.h>

#include "profiles/profile_tree.h"
#include "settings/default_settings.h"
#include "settings/value.h"
#include "tests/profiles/profile_test_env.h"

namespace orl {
namespace {

using test::ChildIds;
using test::ValueIds;

// Checks how profile groups are formed from the pages of the default tree's processing folder, and
// how they are taken apart again. CreateProfileGroup moves existing pages with their values into
// the first profile; AddProfile instead gives a further profile pages with default values, and
// Copy carries over the source's page values. Deleting the last profile puts its pages back into
// the parent and detaches the group. Tests compare the resulting order through ChildIds and
// ValueIds, and page contents through Value.
class ProfileGroupTest : public test::ProfileTest {
 protected:
  void SetUp() override {
    // The base installs the test Env and the lens hooks, so it runs before the tree is built.
    ProfileTest::SetUp();
    root_ = CreateDefaultSettings(CatalogueEdition::Renderer);
    processing_ = root_->FindFolder("processing", false);
    ASSERT_TRUE(processing_);
  }

  // An empty name asks for a generated one such as Profile Group 1, while first is taken as given,
  // even when empty.
  Ref<IProfileRoot> Group(const std::vector<AnsiString>& ids, const WideString& name = u"",
                          const WideString& first = u"Film") {
    return processing_->CreateProfileGroup(ids, name, first);
  }

  // Looks through the pages below f as well, and turns a missing value into a marker text, so a
  // failed lookup shows up as a plain mismatch.
  static std::string Value(const IFolder* f, const char* id) {
    Ref<IValue> v = f->FindValue(id, true);
    return v ? WideToUtf8(v->ValueAsText()) : "<none>";
  }

  Ref<IFolder> root_;
  Ref<IFolder> processing_;
};

TEST_F(ProfileGroupTest, CreateGathersThePagesIntoTheFirstProfile) {
  // A value other than the default auto, so the check below can tell a moved page from a newly
  // built one.
  As<IStringValue>(processing_->FindValue("contentType", true))->SetValue_(u"film");
  const std::string before = ChildIds(processing_.get());
  Ref<IProfileRoot> g = Group({"deinterlacing", "artifactRemoval"});
  ASSERT_TRUE(g);
  EXPECT_EQ(g->GetID(), "ProfileRoot{deinterlacing+artifactRemoval}");
  EXPECT_EQ(WideToUtf8(g->GetName()), "Profile Group 1");
  EXPECT_EQ(g->Type_(), kKindProfileRoot);
  EXPECT_EQ(g->TabName(), "ProfileRootTab");
  EXPECT_EQ(g->TabVersion(), 1);
  EXPECT_EQ(g->TabCompatible(), 1);
  EXPECT_EQ(ValueIds(g.get()), "autoselectActive keyToggleProfiles autoselectRules");
  EXPECT_TRUE(g->IsAutoselectActive());
  // The two pages left the folder and the group was appended after the remaining ones, not put in
  // their place.
  EXPECT_EQ(ChildIds(processing_.get()), "enhancements zoomControl " + g->GetID());
  EXPECT_EQ(g->Parent(), processing_.get());

  ASSERT_EQ(g->FolderCount(), 1);
  Ref<IFolder> first = g->GetFolder(0);
  EXPECT_EQ(first->GetID(), "Profile1{deinterlacing+artifactRemoval}");
  EXPECT_EQ(WideToUtf8(first->GetName()), "Film");
  EXPECT_EQ(first->TabName(), "ProfileTab");
  EXPECT_EQ(ValueIds(first.get()), "activeProfile keyActivateProfile activateCmdline deactivateCmdline");
  EXPECT_EQ(ChildIds(first.get()), "deinterlacing artifactRemoval");
  EXPECT_FALSE(As<IProfile>(first)->IsActive());
  // The pages moved with their current values.
  EXPECT_EQ(Value(first.get(), "contentType"), "film");
  EXPECT_NE(before, ChildIds(processing_.get()));
}

TEST_F(ProfileGroupTest, GroupNamesAndNumbering) {
  // A plain folder whose name differs only in case still uses up number 1, so the next generated
  // name has number 2.
  processing_->AddFolder(MakeRef<TISimpleFolder>("x", u"PROFILE GROUP 1", "NoneTab", 1, 1, u"", "", nullptr));
  Ref<IProfileRoot> second = Group({"deinterlacing"});
  ASSERT_TRUE(second);
  EXPECT_EQ(WideToUtf8(second->GetName()), "Profile Group 2");
  // A given name is used even when it repeats another; an empty first profile name stays empty.
  Ref<IProfileRoot> named = Group({"artifactRemoval"}, u"Profile Group 2", u"");
  ASSERT_TRUE(named);
  EXPECT_EQ(WideToUtf8(named->GetName()), "Profile Group 2");
  EXPECT_TRUE(named->GetFolder(0)->GetName().empty());
}

TEST_F(ProfileGroupTest, NamesWithBackslashesAndBracketsAreStoredAsGiven) {
  const WideString name = u"Kino\\Saal [3] > <x>";
  const WideString first = u"a]b\\c";
  Ref<IProfileRoot> g = Group({"deinterlacing"}, name, first);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->GetName(), name);
  EXPECT_EQ(g->GetFolder(0)->GetName(), first);
  EXPECT_EQ(ValueIds(g.get()), "autoselectActive keyToggleProfiles autoselectRules");
  Ref<IProfile> added = g->AddProfile(u"x\\]y");
  ASSERT_TRUE(added);
  EXPECT_EQ(added->GetName(), u"x\\]y");
  EXPECT_EQ(ChildIds(added.get()), "deinterlacing");
}

TEST_F(ProfileGroupTest, PartialAndMissingPageIds) {
  // Only the middle key matches a page, ignoring case; one match is enough for a group, and the
  // ids keep all three keys as spelled.
  Ref<IProfileRoot> g = Group({"nothere", "DEINTERLACING", "alsoMissing"});
  ASSERT_TRUE(g);
  EXPECT_EQ(g->GetID(), "ProfileRoot{nothere+DEINTERLACING+alsoMissing}");
  EXPECT_EQ(g->GetFolder(0)->GetID(), "Profile1{nothere+DEINTERLACING+alsoMissing}");
  EXPECT_EQ(ChildIds(g->GetFolder(0).get()), "deinterlacing");

  const std::string before = ChildIds(processing_.get());
  // With no page matched, or no keys at all, the result is null and the folder keeps its children.
  EXPECT_FALSE(Group({"nothere", "neither"}));
  EXPECT_FALSE(Group({}));
  EXPECT_EQ(ChildIds(processing_.get()), before);
}

TEST_F(ProfileGroupTest, AKeyNamingTheNewGroupDoesNotMoveTheGroupIntoItself) {
  // Keys match display names too, so Cinema would fit the group itself once it hangs in the
  // folder; the lookup must not pick it up.
  Ref<IProfileRoot> g = Group({"deinterlacing", "Cinema"}, u"Cinema");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->Parent(), processing_.get());
  EXPECT_EQ(ChildIds(g->GetFolder(0).get()), "deinterlacing");
  EXPECT_TRUE(processing_->FindFolder(g->GetID(), false));
}

TEST_F(ProfileGroupTest, AddProfileNumbersAndTakesDefaultPages) {
  Ref<IProfileRoot> g = Group({"deinterlacing", "artifactRemoval"});
  // Makes the first profile's page differ from the defaults, so auto in p2 below proves that new
  // pages do not come from a sibling.
  As<IStringValue>(g->FindValue("contentType", true))->SetValue_(u"video");
  Ref<IProfile> p2 = g->AddProfile(u"Film 2");
  Ref<IProfile> p3 = g->AddProfile(u"Film");  // names may repeat
  ASSERT_TRUE(p2 && p3);
  EXPECT_EQ(p2->GetID(), "Profile2{deinterlacing+artifactRemoval}");
  EXPECT_EQ(p3->GetID(), "Profile3{deinterlacing+artifactRemoval}");
  EXPECT_EQ(ChildIds(p2.get()), "deinterlacing artifactRemoval");
  EXPECT_EQ(Value(p2.get(), "contentType"), "auto");
  EXPECT_FALSE(p2->IsActive());
  EXPECT_EQ(p2->Parent(), g.get());
  EXPECT_EQ(g->GetFolder(0)->FindFolder("deinterlacing", false)->Parent(), g->GetFolder(0).get());

  EXPECT_TRUE(g->DeleteProfile(p2->GetID()));
  Ref<IProfile> again = g->AddProfile(u"Again");
  ASSERT_TRUE(again);
  // The lowest free number is used: with Profile1 and Profile3 present, the freed 2 comes back,
  // not 4.
  EXPECT_EQ(again->GetID(), "Profile2{deinterlacing+artifactRemoval}");
}

TEST_F(ProfileGroupTest, AddProfileNumberIgnoresCaseButNotOtherSpellings) {
  Ref<IProfileRoot> g = Group({"deinterlacing", "artifactRemoval"});
  ASSERT_TRUE(g->AddProfile(u"b") && g->AddProfile(u"c") && g->AddProfile(u"d"));
  // The ids in use: Profile1, PROFILE2 with the suffix upper-cased, and two that only look
  // like numbers 3 and 4.
  g->GetFolder(1)->SetID("PROFILE2{DEINTERLACING+ARTIFACTREMOVAL}");
  g->GetFolder(2)->SetID("Profile3x{deinterlacing+artifactRemoval}");
  g->GetFolder(3)->SetID("Profile04{deinterlacing+artifactRemoval}");
  Ref<IProfile> a = g->AddProfile(u"a");
  Ref<IProfile> b = g->AddProfile(u"b");
  ASSERT_TRUE(a && b);
  // Number 1 is taken and PROFILE2 counts as 2 despite its case; Profile3x and Profile04 are not
  // the ids for 3 and 4, so both numbers are free.
  EXPECT_EQ(a->GetID(), "Profile3{deinterlacing+artifactRemoval}");
  EXPECT_EQ(b->GetID(), "Profile4{deinterlacing+artifactRemoval}");
}

TEST_F(ProfileGroupTest, ReusedReferenceTreeGivesTheSameProfilesAsFreshOnes) {
  Ref<IFolder> other = CreateDefaultSettings(CatalogueEdition::Renderer);
  Ref<IProfileRoot> fresh = Group({"deinterlacing", "artifactRemoval", "nosuchPage"});
  Ref<IProfileRoot> reused = other->FindFolder("processing", false)->CreateProfileGroup(
      {"deinterlacing", "artifactRemoval", "nosuchPage"}, u"", u"Film");
  ASSERT_TRUE(fresh && reused);
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(fresh->AddProfile(u"P"));
  {
    // While a scope lives, AddProfile calls can share one reference tree; two are open at once to
    // cover nesting, and the inner one ends first.
    ReferenceTreeScope scope;
    ReferenceTreeScope nested;
    Ref<IProfile> second = reused->AddProfile(u"P");
    ASSERT_TRUE(second);
    // Each profile gets pages of its own: a change here must not reach the next one.
    As<IStringValue>(second->FindValue("contentType", true))->SetValue_(u"video");
    ASSERT_TRUE(reused->AddProfile(u"P") && reused->AddProfile(u"P"));
    // Back to the default, because the export comparison below covers values and the fresh group
    // was never changed.
    As<IStringValue>(second->FindValue("contentType", true))->SetValue_(u"auto");
  }
  EXPECT_EQ(fresh->Export(), reused->Export());
  // Index 2 was added right after the change to second; it must own its page and still show auto.
  Ref<IFolder> third = reused->GetFolder(2);
  EXPECT_EQ(third->FindFolder("deinterlacing", false)->Parent(), third.get());
  EXPECT_EQ(Value(third.get(), "contentType"), "auto");
}

TEST_F(ProfileGroupTest, CopyTakesPageValuesButNotTheProfilesOwn) {
  Ref<IProfileRoot> g = Group({"deinterlacing", "artifactRemoval"});
  Ref<IFolder> film = g->GetFolder(0);
  As<IStringValue>(film->FindValue("contentType", true))->SetValue_(u"video");
  As<IIntegerValue>(film->FindValue("debandLevel", true))->SetValue_(2);
  As<IStringValue>(film->FindValue("activateCmdline", false))->SetValue_(u"run.exe");
  ASSERT_TRUE(As<IProfile>(film)->Activate(false, false));

  // Copy refuses a name already used in the group, ignoring case, whereas AddProfile accepts
  // repeats.
  EXPECT_FALSE(As<IProfile>(film)->Copy(u"film"));
  EXPECT_EQ(g->FolderCount(), 1);
  Ref<IProfile> copy = As<IProfile>(film)->Copy(u"Film 2");
  ASSERT_TRUE(copy);
  EXPECT_EQ(WideToUtf8(copy->GetName()), "Film 2");
  EXPECT_EQ(Value(copy.get(), "contentType"), "video");
  EXPECT_EQ(Value(copy.get(), "debandLevel"), "2");
  EXPECT_FALSE(copy->IsActive());
  // activateCmdline belongs to the profile itself, not to a page, so run.exe stays with the
  // source.
  EXPECT_EQ(Value(copy.get(), "activateCmdline"), "");
  // A profile outside a group cannot be copied.
  Ref<TIProfile> loose = MakeRef<TIProfile>("p", u"p", "ProfileTab", 1, 1, u"", "", nullptr);
  EXPECT_FALSE(loose->Copy(u"q"));
  EXPECT_FALSE(loose->Delete());
}

TEST_F(ProfileGroupTest, DeletingTheLastProfileReturnsPagesInDefaultOrder) {
  Ref<IProfileRoot> g = Group({"artifactRemoval"});
  // Marks the page, so the 2 read at the end shows that its current values came back rather than
  // defaults.
  As<IIntegerValue>(g->FindValue("debandLevel", true))->SetValue_(2);
  Ref<IProfile> two = g->AddProfile(u"two");
  EXPECT_TRUE(two->Delete());
  EXPECT_EQ(g->FolderCount(), 1);
  EXPECT_FALSE(g->DeleteProfile("nothing"));
  // Removal is by exact id.
  EXPECT_FALSE(g->DeleteProfile("profile1{artifactremoval}"));
  // This removes the last profile and dissolves the group; the page returns between deinterlacing
  // and enhancements, its default place, instead of at the end.
  EXPECT_TRUE(g->DeleteProfile("Profile1{artifactRemoval}"));
  EXPECT_EQ(ChildIds(processing_.get()), "deinterlacing artifactRemoval enhancements zoomControl");
  Ref<IFolder> page = processing_->FindFolder("artifactRemoval", false);
  EXPECT_EQ(page->Parent(), processing_.get());
  EXPECT_EQ(Value(page.get(), "debandLevel"), "2");
  EXPECT_EQ(g->Parent(), nullptr);
}

TEST_F(ProfileGroupTest, AReturningPageStopsInFrontOfAnEarlierGroup) {
  Ref<IProfileRoot> a = Group({"enhancements"}, u"A");
  Ref<IProfileRoot> z = Group({"zoomControl"}, u"Z");
  ASSERT_TRUE(a && z);
  EXPECT_EQ(ChildIds(processing_.get()), "deinterlacing artifactRemoval " + a->GetID() + " " + z->GetID());
  ASSERT_TRUE(z->DeleteProfile(z->GetFolder(0)->GetID()));
  // Nothing after zoomControl in the default order is left, so it goes before group A.
  EXPECT_EQ(ChildIds(processing_.get()), "deinterlacing artifactRemoval zoomControl " + a->GetID());
  // enhancements precedes zoomControl in the default order and that page is already back, so it is
  // inserted in front of it.
  ASSERT_TRUE(a->DeleteProfile(a->GetFolder(0)->GetID()));
  EXPECT_EQ(ChildIds(processing_.get()), "deinterlacing artifactRemoval enhancements zoomControl");
}

TEST_F(ProfileGroupTest, PagesOfAGroupWithoutDefaultCounterpartAreAppended) {
  Ref<IFolder> extra = MakeRef<TISimpleFolder>("extra", u"extra", "NoneTab", 1, 1, u"", "", nullptr);
  root_->AddFolder(extra);
  extra->AddFolder(MakeRef<TISimpleFolder>("p", u"p", "NoneTab", 1, 1, u"", "", nullptr));
  extra->AddFolder(MakeRef<TISimpleFolder>("q", u"q", "NoneTab", 1, 1, u"", "", nullptr));
  Ref<IProfileRoot> g = extra->CreateProfileGroup({"p"}, u"", u"one");
  ASSERT_TRUE(g);
  // The reference tree has no "p": the new profile holds no page for it.
  Ref<IProfile> two = g->AddProfile(u"two");
  EXPECT_EQ(ChildIds(two.get()), "");
  EXPECT_TRUE(two->Delete());
  ASSERT_TRUE(g->DeleteProfile(g->GetFolder(0)->GetID()));
  // p has no default place to return to, so it lands after q, although it once stood before it.
  EXPECT_EQ(ChildIds(extra.get()), "q p");
}

TEST_F(ProfileGroupTest, DuplicateIdsRemoveTheRightFolder) {
  // Two siblings share an id; the second is found by its display name.
  processing_->AddFolder(MakeRef<TISimpleFolder>("twin", u"first twin", "NoneTab", 1, 1, u"", "", nullptr));
  processing_->AddFolder(MakeRef<TISimpleFolder>("twin", u"second twin", "NoneTab", 1, 1, u"", "", nullptr));
  // The key fits the display name of the second twin only; taking the folder out by id could
  // remove the first twin instead.
  Ref<IProfileRoot> g = Group({"second twin"});
  ASSERT_TRUE(g);
  EXPECT_EQ(WideToUtf8(g->GetFolder(0)->GetFolder(0)->GetName()), "second twin");
  Ref<IFolder> stays = processing_->FindFolder("twin", false);
  ASSERT_TRUE(stays);
  EXPECT_EQ(WideToUtf8(stays->GetName()), "first twin");
}

}  // namespace
}  // namespace orl
