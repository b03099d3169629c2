// Folder objects: insertion order, searches with case folding and the active-profile
// descent, deletion, parent links, device flags and the plain per-kind operations.
#include <gtest/gtest.h>

#include "settings/name_match.h"
#include "tests/settings/model_builders.h"

namespace orl {
namespace {

using test::Device;
using test::Folder;
using test::Group;
using test::IdFolder;
using test::Int;
using test::Profile;
using test::Str;

// Builds small trees in memory with the shared builders and checks what a folder answers about its
// lists, searches, parents and flags. The order of children is compared as one comma-joined string
// of ids, so a failed check prints the whole list. Searches run on a single folder or down through
// the tree, where profile groups narrow the way. The parent tests hold their own references to
// children, so that these outlive the folders that listed them.
std::string Ids(const IFolder& f) {
  std::string out;
  for (int32_t i = 0; i < f.FolderCount(); ++i) out += (i ? "," : "") + f.GetFolder(i)->GetID();
  return out;
}

TEST(FolderLists, IdentificationFoldersStayInFront) {
  auto dev = Device("dev");
  dev->AddFolder(Folder("f1"));
  // Identification folders go behind those already there and ahead of the rest: id1 lands at index
  // 0, and id2 then at index 1, not at the very front.
  dev->AddFolder(IdFolder("id1"));
  dev->AddFolder(Folder("f2"));
  dev->AddFolder(IdFolder("id2"));
  EXPECT_EQ(Ids(*dev), "id1,id2,f1,f2");
  EXPECT_FALSE(dev->AddFolder(nullptr));
}

TEST(FolderLists, IndexBounds) {
  auto f = Folder("f");
  f->AddFolder(Folder("a"));
  EXPECT_EQ(f->GetFolder(-1), nullptr);
  EXPECT_EQ(f->GetFolder(1), nullptr);
  EXPECT_EQ(f->GetValue(0), nullptr);
  EXPECT_FALSE(f->InsertFolder(-1, Folder("x")));
  // With one child the valid positions are 0 and 1, so 2 is refused; the position equal to the
  // count appends, as the insertion of c shows.
  EXPECT_FALSE(f->InsertFolder(2, Folder("x")));
  EXPECT_FALSE(f->InsertFolder(0, nullptr));
  EXPECT_TRUE(f->InsertFolder(1, Folder("c")));
  EXPECT_TRUE(f->InsertFolder(0, Folder("z")));
  EXPECT_EQ(Ids(*f), "z,a,c");
  EXPECT_EQ(f->GetFolder(0)->Parent(), static_cast<IFolder*>(f.get()));
}

TEST(FolderSearch, CaseFoldingOfAsciiAndLatin1) {
  auto root = Folder("root");
  root->AddFolder(Folder("deinterlacing"));
  root->AddFolder(Folder("x1", u"\u00dcbersicht \u00c9cran"));  // "Übersicht Écran"
  // U+00D7 and U+00F7 lie 0x20 apart, just like a capital and its small letter in this range. A
  // fold that shifted the whole range would make the two signs match, and the search with U+00F7
  // below would find x2.
  root->AddFolder(Folder("x2", u"mal\u00d7"));                  // multiplication sign: no letter
  EXPECT_EQ(root->FindFolder("DEINTERLACING", false)->GetID(), "deinterlacing");
  EXPECT_EQ(root->FindFolder(WideToAnsi(u"\u00fcBERSICHT \u00e9CRAN"), false)->GetID(), "x1");
  EXPECT_EQ(root->FindFolder(WideToAnsi(u"MAL\u00d7"), false)->GetID(), "x2");
  EXPECT_EQ(root->FindFolder(WideToAnsi(u"mal\u00f7"), false), nullptr);
  EXPECT_EQ(root->FindFolder("", true), nullptr);
  // Deletion by id is exact.
  EXPECT_FALSE(root->DeleteFolder("DEINTERLACING"));
  EXPECT_EQ(root->FolderCount(), 3);
  EXPECT_TRUE(root->DeleteFolder("deinterlacing"));
  EXPECT_EQ(Ids(*root), "x1,x2");
}

// Long lists are searched through a hash index: the hash of every id and name must
// agree with that of every key that matches it, whatever its length and case.
TEST(FolderSearch, IndexedListsFindEveryEntryByIdAndName) {
  auto root = Folder("root");
  // The lengths run from 1 to 9 with mixed case, so a hash that goes wrong at one length shows up
  // here.
  const AnsiString ids[] = {"a", "Bc", "cDe", "defG", "efghI", "FGHIJK", "ghijklM", "hIjKlMnO", "ijklmnopq"};
  for (const AnsiString& id : ids) root->AddFolder(Folder(id, AnsiToWide("name " + id)));
  root->AddFolder(Folder("latin", u"\u00c4rger \u00dcber"));
  root->AddValue(Int("last", 0));
  for (int i = 0; i < 9; ++i) root->AddValue(Int(ids[i], i));
  for (const AnsiString& id : ids) {
    AnsiString upper = id;
    // std::toupper is undefined for negative values other than EOF, which a plain char can hold,
    // hence the cast to unsigned char first.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_TRUE(root->FindFolder(upper, false)) << id;
    EXPECT_EQ(root->FindFolder(upper, false)->GetID(), id);
    EXPECT_EQ(root->FindFolder("NAME " + upper, false)->GetID(), id);
    ASSERT_TRUE(root->FindValue(upper, false)) << id;
    EXPECT_EQ(root->FindValue(upper, false)->ID(), id);
  }
  EXPECT_EQ(root->FindFolder(WideToAnsi(u"\u00e4RGER \u00fcBER"), false)->GetID(), "latin");
  // One character less or more than the longest id must fail: a match needs equal length, not just
  // a common start.
  EXPECT_EQ(root->FindFolder("ijklmnop", false), nullptr);
  EXPECT_EQ(root->FindFolder("ijklmnopqr", false), nullptr);
}

TEST(FolderSearch, NameMatchingFoldsOnlyLetters) {
  EXPECT_EQ(FoldNameChar(u'@'), u'@');  // 'A' - 1
  EXPECT_EQ(FoldNameChar(u'A'), u'a');
  EXPECT_EQ(FoldNameChar(u'Z'), u'z');
  // The Latin-1 capitals end at U+00DE, and adding 0x20 gives U+00FE. U+0100 lies past Latin-1 and
  // stays as it is.
  EXPECT_EQ(FoldNameChar(u'\u00de'), u'\u00fe');
  EXPECT_EQ(FoldNameChar(u'\u00d7'), u'\u00d7');
  EXPECT_EQ(FoldNameChar(u'\u0100'), u'\u0100');
  EXPECT_EQ(FoldNameChar(u'['), u'[');  // 'Z' + 1, not a letter
  EXPECT_TRUE(SameName(AnsiString("Abc"), AnsiString("aBC")));
  EXPECT_FALSE(SameName(AnsiString("Abc"), AnsiString("Abcd")));
}

TEST(FolderSearch, OwnEntriesFirstThenDepthFirstInListOrder) {
  auto root = Folder("root");
  auto a = Folder("a");
  auto b = Folder("b");
  auto deep = Folder("target");
  a->AddFolder(deep);
  root->AddFolder(a);
  root->AddFolder(b);
  b->AddFolder(Folder("target", u"second"));
  EXPECT_EQ(root->FindFolder("target", false), nullptr);
  // The whole of a is searched before b, so the target inside a wins over the one in b.
  EXPECT_EQ(root->FindFolder("target", true).get(), static_cast<IFolder*>(deep.get()));
  EXPECT_EQ(a->FindFolder("a", true), nullptr);  // never the folder itself

  a->AddValue(Int("v", 1));
  root->AddValue(Int("w", 2));
  b->AddValue(Int("w", 3));
  EXPECT_EQ(root->FindValue("v", false), nullptr);
  // The key is folded for the match, but the path is made of the stored ids, hence a small v.
  EXPECT_EQ(root->FindValue("V", true)->GetPath(), "root\\a\\v");
  EXPECT_EQ(root->FindValue("w", true)->GetPath(), "root\\w");
  // The result is the id of the folder that holds the value, at whatever depth, and an empty text
  // when there is none.
  EXPECT_EQ(root->FindValueParentPageId("w"), "root");
  EXPECT_EQ(root->FindValueParentPageId("v"), "a");
  EXPECT_EQ(root->FindValueParentPageId("none"), "");
}

// root > processing > group > {p1: page "alpha", p2: page "beta"}
class ProfileDescent : public ::testing::Test {
 protected:
  void SetUp() override {
    root = Folder("root");
    auto processing = Folder("processing");
    root->AddFolder(processing);
    group = Group("ProfileRoot{alpha}");
    processing->AddFolder(group);
    p1 = Profile("Profile1{alpha}", false);
    p2 = Profile("Profile2{alpha}", true);
    group->AddFolder(p1);
    group->AddFolder(p2);
    auto alpha = Folder("alpha");
    alpha->AddValue(Int("inAlpha", 1));
    p1->AddFolder(alpha);
    auto beta = Folder("beta");
    beta->AddValue(Int("inBeta", 2));
    p2->AddFolder(beta);
  }
  // The mark is looked up in the profile's own values and the result is used unchecked, so p must
  // have a boolean mark, as the Profile builder provides.
  void SetActive(TIProfile* p, bool on) { As<IBooleanValue>(p->FindValue("activeProfile", false))->SetValue_(on); }

  Ref<TISimpleFolder> root;
  Ref<TIProfileRoot> group;
  Ref<TIProfile> p1, p2;
};

TEST_F(ProfileDescent, FollowsOnlyTheActiveProfile) {
  EXPECT_TRUE(p2->IsActive());
  EXPECT_FALSE(p1->IsActive());
  EXPECT_EQ(root->FindFolder("alpha", true), nullptr);
  EXPECT_EQ(root->FindValue("inAlpha", true), nullptr);
  EXPECT_EQ(root->FindFolder("beta", true)->GetID(), "beta");
  EXPECT_EQ(root->FindValueParentPageId("inBeta"), "beta");
  // The search reaches the group's own children by name, also inactive ones.
  EXPECT_EQ(root->FindFolder("Profile1{alpha}", true).get(), static_cast<IFolder*>(p1.get()));
}

TEST_F(ProfileDescent, LooksEverywhereWhenNoProfileIsActive) {
  // With no active profile left in the group, the descent enters p1 and p2 alike: alpha comes from
  // the first and inBeta from the second.
  SetActive(p2.get(), false);
  EXPECT_EQ(root->FindFolder("alpha", true)->GetID(), "alpha");
  EXPECT_EQ(root->FindValue("inBeta", true)->GetPath(), "root\\processing\\ProfileRoot{alpha}\\Profile2{alpha}\\beta\\inBeta");
}

TEST_F(ProfileDescent, ActiveMarkMustBeTheProfilesOwnBoolean) {
  // Made without the Profile builder, which would add a boolean mark and hide the effect of the
  // string.
  auto p3 = MakeRef<TIProfile>("Profile3{alpha}", u"p3", "ProfileTab", 1, 1, u"", "", nullptr);
  p3->AddValue(Str("activeProfile", u"+"));  // a string is no active mark
  EXPECT_FALSE(p3->IsActive());
  SetActive(p2.get(), false);
  auto nested = Folder("nested");
  nested->AddValue(test::Bool("activeProfile", true));
  p1->AddFolder(nested);  // a mark below the profile does not count
  EXPECT_FALSE(p1->IsActive());
}

TEST_F(ProfileDescent, ProfileMembership) {
  // The question concerns the folders above: alpha has p1 as its parent, while p1 has only the
  // group, processing and root over it and does not count itself.
  EXPECT_TRUE(p1->GetFolder(0)->IsInAProfile());
  EXPECT_FALSE(p1->IsInAProfile());
  EXPECT_FALSE(root->IsInAProfile());
}

TEST(ActivateProfiles, ActivatesEveryProfileOfThatNameAnywhere) {
  auto root = Folder("root");
  Ref<TIProfile> films[2];
  for (int g = 0; g < 2; ++g) {
    auto group = Group("ProfileRoot{g" + std::to_string(g) + "}");
    root->AddFolder(group);
    auto other = Profile("Profile1", true);
    // The id is Profile2 and the display name is Film, so a hit below proves that the name is
    // compared, without regard to case.
    films[g] = MakeRef<TIProfile>("Profile2", u"Film", "ProfileTab", 1, 1, u"", "", nullptr);
    films[g]->AddValue(test::Bool("activeProfile", false));
    group->AddFolder(other);
    group->AddFolder(films[g]);
  }
  EXPECT_FALSE(root->ActivateProfiles(u"Sports"));
  EXPECT_FALSE(films[0]->IsActive());
  EXPECT_TRUE(root->ActivateProfiles(u"FILM"));
  EXPECT_TRUE(films[0]->IsActive());
  EXPECT_TRUE(films[1]->IsActive());
  EXPECT_FALSE(Folder("leaf")->ActivateProfiles(u"Film"));
}

TEST(ParentLinks, ClearedByDeleteFolderAndByTheParentsDestruction) {
  auto root = Folder("root");
  Ref<IFolder> page = Folder("page");
  Ref<IFolder> sub = Folder("sub");
  Ref<IValue> value = Int("v", 1);
  root->AddFolder(page);
  page->AddFolder(sub);
  page->AddValue(value);
  EXPECT_EQ(sub->GetPath(), "root\\page\\sub");

  EXPECT_TRUE(root->DeleteFolder("page"));
  EXPECT_EQ(page->Parent(), nullptr);
  EXPECT_EQ(sub->GetPath(), "page\\sub");

  // root gave up its reference in DeleteFolder, so this drops the last one. A link left in sub or
  // value would point to freed memory.
  page.reset();  // destroys page: its child and value outlive it
  EXPECT_EQ(sub->Parent(), nullptr);
  EXPECT_EQ(sub->GetPath(), "sub");
  EXPECT_EQ(value->GetParent(), nullptr);
  EXPECT_EQ(value->GetPath(), "v");
}

TEST(ParentLinks, ValuesDetachedByDeleteValueAndDeleteAllValues) {
  auto f = Folder("f");
  Ref<IValue> a = Int("a", 1), b = Int("b", 2), c = Int("c", 3);
  EXPECT_FALSE(f->DeleteAllValues());
  f->AddValue(a);
  f->AddValue(b);
  f->AddValue(c);
  EXPECT_FALSE(f->DeleteValue("A"));
  EXPECT_TRUE(f->DeleteValue("a"));
  EXPECT_EQ(a->GetParent(), nullptr);
  EXPECT_EQ(f->GetValue(0)->ID(), "b");
  EXPECT_TRUE(f->DeleteAllValues());
  EXPECT_EQ(f->ValueCount(), 0);
  EXPECT_EQ(b->GetParent(), nullptr);
  EXPECT_EQ(c->GetParent(), nullptr);
}

TEST(ParentLinks, MovedChildKeepsItsNewParent) {
  auto oldParent = Folder("old");
  auto newParent = Folder("new");
  Ref<IFolder> child = Folder("child");
  oldParent->AddFolder(child);
  newParent->AddFolder(child);  // now listed twice; the link names the newer parent
  // The destructor may clear a child's link only where it still names the dying folder. Clearing
  // it without that check would leave child without a parent although newParent still lists it.
  oldParent.reset();
  EXPECT_EQ(child->Parent(), static_cast<IFolder*>(newParent.get()));
}

TEST(FolderFields, ProfileableIsFixedAtConstruction) {
  EXPECT_TRUE(Folder("hdr")->Profileable());
  EXPECT_TRUE(Folder("screenConfig")->Profileable());
  EXPECT_FALSE(Folder("HDR")->Profileable());
  auto f = Folder("other");
  // Profileable was settled from the first id, so the later id hdr does not switch it on.
  f->SetID("hdr");
  EXPECT_FALSE(f->Profileable());
  EXPECT_EQ(f->GetID(), "hdr");
}

TEST(FolderFields, TarnProfileFlagReportsChanges) {
  auto f = Folder("f");
  EXPECT_FALSE(f->IsTarnProfileActive());
  EXPECT_TRUE(f->SetTarnProfileActive(true));
  // The result tells whether the flag changed, not what it now is: the second call sets the same
  // value and gives false.
  EXPECT_FALSE(f->SetTarnProfileActive(true));
  EXPECT_TRUE(f->IsTarnProfileActive());
  EXPECT_FALSE(f->IsOpenCLNeeded());
}

TEST(FolderFields, MostSpecificInterfacePerKind) {
  struct Case {
    Ref<IFolder> folder;
    Guid most;
  } cases[] = {
      {Folder("f"), IFolder::kIID},
      {Device("d"), IDevice::kIID},
      {IdFolder("i"), IID::kIID},
      {MakeRef<TIPC>("p", u"", "", 0, 0, u"", "", nullptr, "1.2.3.4", u"pc"), IPC::kIID},
      {MakeRef<TIKel>("k", u"", "", 0, 0, u"", "", nullptr, 7), IKel::kIID},
      {Group("g"), IProfileRoot::kIID},
      {Profile("p", false), IProfile::kIID},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.folder->GetMaxInterface() == c.most) << c.folder->Type_();
    EXPECT_TRUE(c.folder->QueryInterface(c.most));
    EXPECT_TRUE(c.folder->QueryInterface(IFolder::kIID));
    EXPECT_FALSE(c.folder->QueryInterface(IValue::kIID));
  }
}

TEST(DeviceFlags, FromOwnIdentificationsOrAnActiveReceiver) {
  auto devices = Folder("devices");
  auto display = Device("D1");
  auto receiver = Device("R1", "receiver");
  devices->AddFolder(display);
  devices->AddFolder(receiver);
  auto displayId = IdFolder("identification");
  display->AddFolder(displayId);
  EXPECT_FALSE(display->Active());
  EXPECT_FALSE(display->RenderTarget());

  displayId->SetActive(true);
  EXPECT_TRUE(display->Active());
  EXPECT_FALSE(display->RenderTarget());
  // With its own identification off again, only the receiver can make display active from here on.
  displayId->SetActive(false);

  auto receiverId = IdFolder("identification", true, false);
  // The value names the display by its id; this text is the link from the receiver's
  // identification to D1.
  receiverId->AddValue(Str("outputDevice", u"D1"));
  receiver->AddFolder(receiverId);
  EXPECT_TRUE(display->Active());  // through the active receiver
  EXPECT_FALSE(display->RenderTarget());
  receiverId->SetRenderTarget(true);
  EXPECT_TRUE(display->RenderTarget());

  receiver->SetDeviceType("Receiver");  // the type must be exactly "receiver"
  EXPECT_FALSE(display->Active());
  // The type is put back first, so that the last check turns false for one reason alone: the
  // receiver's identification is inactive.
  receiver->SetDeviceType("receiver");
  receiverId->SetActive(false);
  EXPECT_FALSE(display->Active());
}

}  // namespace
}  // namespace orl
