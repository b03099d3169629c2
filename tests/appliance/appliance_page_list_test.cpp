// The listing of profiles for a page in its four modes.
#include "profiles/appliance/appliance_page_list.h"

#include <set>

#include "appliance_test_support.h"
#include "profiles/appliance/appliance_categories.h"
#include "profiles/appliance/appliance_pages.h"

namespace orl::appliancetest {
namespace {

// Checks the flat text that lists profiles for a page, a run of "id|category: profile|" pairs in
// tree order. Modes 0 and 1 split the profiles by whether they hold the page, mode 2 keeps those
// that can be selected, and mode 3 offers places to store the page. SetUp cuts the default tree
// down, then gives some profiles the page and makes some active, and the expected strings follow
// from that state. An asterisk before the profile's name means active in mode 2 but holding the
// page in mode 3.
class TarnPageList : public ApplianceTest {
 protected:
  void SetUp() override {
    // Must run first, since the steps below already change root_.
    ApplianceTest::SetUp();
    // A small tree of categories: one of each sort, plus a custom one.
    for (const char* gone : {"fpsProfiles", "arProfiles", "gamutProfiles", "flagProfiles", "displayProfiles"})
      ASSERT_TRUE(DeleteTarnCategory(root_.get(), gone));
    // Leaves Device 1 and Device 2 of the default source profiles.
    for (int i = 8; i >= 3; --i)
      ASSERT_TRUE(DeleteTarnProfile(root_.get(), "sourceProfiles_profile" + std::to_string(i)));
    for (const char* gone : {"resProfiles_720", "resProfiles_1080", "resProfiles_4K", "resProfiles_8K"})
      ASSERT_TRUE(DeleteTarnProfile(root_.get(), gone));
    ASSERT_EQ(CreateTarnCategory(root_.get(), u"Rooms"), 1);
    // Returns 2 because the new category already came with "Profile 1".
    ASSERT_EQ(CreateTarnProfile(root_.get(), "customProfileGroup1", u"Cinema"), 2);
    ASSERT_TRUE(ActivateTarnProfile(root_.get(), "customProfileGroup1_profile2"));
    // Device 2 is active while Device 1 gets the page below, so a listing that confused the two
    // states would put its asterisk on the wrong device.
    ASSERT_TRUE(ActivateTarnProfile(root_.get(), "sourceProfiles_profile2"));
    for (const char* id : {"resProfiles_SD", "sourceProfiles_profile1", "customProfileGroup1_profile2"})
      ASSERT_TRUE(AddPageToTarnProfile(root_.get(), id, "hdrSettings", &ApplianceReferenceTree));
    ASSERT_EQ(ChildIds(Folder("profiles").get()),
              "xtraProfiles resProfiles sourceProfiles customProfileGroup1");
  }
  // Converts the wide result to UTF-8 so that tests can compare it with plain literals.
  std::string List(const char* page, int32_t mode) { return WideToUtf8(ListTarnPageProfiles(root_.get(), page, mode)); }
};

TEST_F(TarnPageList, ModeOneListsTheProfilesHoldingThePage) {
  // The temporary profile holds every page from the start.
  EXPECT_EQ(List("hdrSettings", 1),
            "temporary|Special Profiles: Temporary Profile|"
            "resProfiles_SD|Incoming Resolution: SD (or Lower)|"
            "sourceProfiles_profile1|Source Devices: Device 1|"
            "customProfileGroup1_profile2|Rooms: Cinema|");
  // Exactly that id.
  EXPECT_EQ(List("HDRSETTINGS", 1), "");
}

// For the same page this is the complement of mode 1: the profiles that SetUp gave the page, and
// the temporary one, are missing.
TEST_F(TarnPageList, ModeZeroListsTheOthers) {
  EXPECT_EQ(List("hdrSettings", 0),
            "resProfiles_else|Incoming Resolution: Other|"
            "sourceProfiles_profile2|Source Devices: Device 2|"
            "customProfileGroup1_profile1|Rooms: Profile 1|");
  // A page no profile took: only the temporary profile holds it.
  std::string all = List("deintMotion", 0);
  EXPECT_EQ(List("deintMotion", 1), "temporary|Special Profiles: Temporary Profile|");
  EXPECT_EQ(all.find("temporary"), std::string::npos);
  // SD holds hdrSettings but not deintMotion, so it appears here although the listing above left
  // it out.
  EXPECT_NE(all.find("resProfiles_SD|"), std::string::npos);
}

// The temporary and signal profiles are left out, whether or not they hold the page. Device 2 is
// marked without holding it, because the mark follows activeProfileId.
TEST_F(TarnPageList, ModeTwoListsSelectableProfilesMarkingTheActiveOnes) {
  EXPECT_EQ(List("hdrSettings", 2),
            "sourceProfiles_profile1|Source Devices: Device 1|"
            "sourceProfiles_profile2|Source Devices: *Device 2|"
            "customProfileGroup1_profile1|Rooms: Profile 1|"
            "customProfileGroup1_profile2|Rooms: *Cinema|");
}

TEST_F(TarnPageList, ModeThreeOffersStoreTargetsAndANewProfilePerCustomCategory) {
  // The new category starts with a profile of its own, which has to go before the category is
  // really empty.
  ASSERT_EQ(CreateTarnCategory(root_.get(), u"Empty"), 2);
  ASSERT_TRUE(DeleteTarnProfile(root_.get(), "customProfileGroup2_profile1"));  // no profile, no "_new"
  // The marks now sit on SD, Device 1 and Cinema, the three that were given the page; the active
  // Device 2 has none. The "_new" entry closes its category's run and names no existing folder.
  EXPECT_EQ(List("hdrSettings", 3),
            "resProfiles_SD|Incoming Resolution: *SD (or Lower)|"
            "resProfiles_else|Incoming Resolution: Other|"
            "sourceProfiles_profile1|Source Devices: *Device 1|"
            "sourceProfiles_profile2|Source Devices: Device 2|"
            "customProfileGroup1_profile1|Rooms: Profile 1|"
            "customProfileGroup1_profile2|Rooms: *Cinema|"
            "customProfileGroup1_new|Rooms: Save to New Profile|");
}

TEST_F(TarnPageList, BarsInsideIdsAndLabelsShowAsSlashes) {
  ASSERT_TRUE(RenameTarnProfile(root_.get(), "customProfileGroup1_profile2", u"Cinema|Night"));
  ASSERT_TRUE(RenameTarnCategory(root_.get(), "customProfileGroup1", u"Rooms|All"));
  // Sets the id on the folder directly, to get a bar into an id as well as into the labels.
  Folder("profiles\\resProfiles\\resProfiles_else")->SetID("resProfiles_a|b");
  // A bar ends a field, so one left inside a name would shift all fields after it for a reader
  // that splits the text.
  EXPECT_EQ(List("hdrSettings", 2),
            "sourceProfiles_profile1|Source Devices: Device 1|"
            "sourceProfiles_profile2|Source Devices: *Device 2|"
            "customProfileGroup1_profile1|Rooms/All: Profile 1|"
            "customProfileGroup1_profile2|Rooms/All: *Cinema/Night|");
  // Uses mode 0 because mode 2 does not list signal profiles, and this one does not hold the page.
  EXPECT_NE(List("hdrSettings", 0).find("resProfiles_a/b|Incoming Resolution: Other|"), std::string::npos);
}

TEST_F(TarnPageList, NothingForAnUnknownModeOrATreeWithoutProfiles) {
  // The modes run from 0 to 3; a number on either side gives an empty list, not an error.
  EXPECT_EQ(List("hdrSettings", 4), "");
  EXPECT_EQ(List("hdrSettings", -1), "");
  Ref<IFolder> renderer = CreateDefaultSettings(CatalogueEdition::Renderer);
  EXPECT_EQ(ListTarnPageProfiles(renderer.get(), "hdrSettings", 0), u"");
  EXPECT_EQ(ListTarnPageProfiles(nullptr, "hdrSettings", 0), u"");
  // Only the root's own child counts.
  Ref<IFolder> settings = root_->FindFolder("settings", false);
  // This reference keeps the folder usable after the root has dropped it, so it can be added again
  // elsewhere.
  Ref<IFolder> profiles = root_->FindFolder("profiles", false);
  ASSERT_TRUE(root_->DeleteFolder("profiles"));
  // The profiles and their pages still exist, one level deeper, so the empty list shows that the
  // search does not go down the tree.
  settings->AddFolder(profiles);
  EXPECT_EQ(List("hdrSettings", 1), "");
}

}  // namespace
}  // namespace orl::appliancetest
