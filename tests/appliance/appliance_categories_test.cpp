// Creating, renaming, deleting and activating appliance categories and profiles.
#include "profiles/appliance/appliance_categories.h"

#include "appliance_test_support.h"
#include "settings/default_settings.h"

namespace orl::appliancetest {
namespace {

// Drives the category and profile functions against the fixture's root_ tree and reads the outcome
// back from the tree: child ids, folder attributes and the stored activeProfileId. Creation
// returns the number placed in the new id, or 0 when nothing was made; the other calls answer with
// a bool. The part of an id before its underscore names the category, so one id string can serve
// both category and profile calls. A selection is a number kept in the category, apart from the
// profile folders. The list here holds the starting category ids in tree order, joined by spaces
// to compare with ChildIds.
const char kBuiltIn[] =
    "xtraProfiles resProfiles fpsProfiles arProfiles gamutProfiles flagProfiles sourceProfiles displayProfiles";

using TarnCategories = ApplianceTest;

TEST_F(TarnCategories, ANewCustomCategoryHoldsActiveProfileIdAndAFirstProfile) {
  // The starting tree must hold no custom category, or the 1 expected from the next call would not
  // be the first free number.
  ASSERT_EQ(ChildIds(Folder("profiles").get()), kBuiltIn);
  ASSERT_EQ(CreateTarnCategory(root_.get(), u"Projectors"), 1);

  Ref<IFolder> profiles = Folder("profiles");
  EXPECT_EQ(ChildIds(profiles.get()), std::string(kBuiltIn) + " customProfileGroup1");
  // A new category is appended after the existing ones, so the last index finds it.
  Ref<IFolder> category = profiles->GetFolder(profiles->FolderCount() - 1);
  EXPECT_EQ(category->Type_(), kKindFolder);
  EXPECT_EQ(category->GetName(), u"Projectors");
  EXPECT_EQ(category->TabName(), "NoneTab");
  EXPECT_EQ(category->TabVersion(), 1);
  EXPECT_EQ(category->TabCompatible(), 1);
  EXPECT_EQ(category->Help(), u"");
  ASSERT_EQ(ValueIds(category.get()), "activeProfileId");
  IIntegerValue* active = As<IIntegerValue>(category->GetValue(0));
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->Name(), "active profile id");
  // Profile numbers start at 1, so 0 matches no created profile.
  EXPECT_EQ(active->GetValue(), 0);
  EXPECT_EQ(active->ValueRange(), "0..1000000");
  EXPECT_EQ(active->NeutralValue(), 0);
  EXPECT_EQ(active->DefaultValue(), 0);

  ASSERT_EQ(ChildIds(category.get()), "customProfileGroup1_profile1");
  Ref<IFolder> profile = category->GetFolder(0);
  EXPECT_EQ(profile->Type_(), kKindProfile);
  EXPECT_EQ(profile->GetName(), u"Profile 1");
  EXPECT_EQ(profile->TabName(), "ProfileTab");
  EXPECT_EQ(profile->TabVersion(), 1);
  // Neither count can be negative, so a zero sum proves that the profile starts with no pages and
  // no values.
  EXPECT_EQ(profile->FolderCount() + profile->ValueCount(), 0);
  // Creating a profile does not select it: the stored number is 0, the profile's own number 1.
  EXPECT_FALSE(IsActiveTarnProfile(root_.get(), "customProfileGroup1_profile1"));
}

TEST_F(TarnCategories, CategoryNumbersReuseTheFirstGap) {
  EXPECT_EQ(CreateTarnCategory(root_.get(), u"A"), 1);
  EXPECT_EQ(CreateTarnCategory(root_.get(), u"B"), 2);
  EXPECT_EQ(CreateTarnCategory(root_.get(), u"C"), 3);
  // Leaves groups 1 and 3, so the next category takes 2 rather than 4.
  ASSERT_TRUE(DeleteTarnCategory(root_.get(), "customProfileGroup2"));
  EXPECT_EQ(CreateTarnCategory(root_.get(), u"D"), 2);
  ASSERT_TRUE(DeleteTarnCategory(root_.get(), "customProfileGroup1_profile1"));  // named through a profile
  EXPECT_EQ(CreateTarnCategory(root_.get(), u"E"), 1);
  // Groups 1, 2 and 3 are all taken again, so with no gap left the number after them is used.
  EXPECT_EQ(CreateTarnCategory(root_.get(), u"F"), 4);
}

TEST_F(TarnCategories, ProfilesAreNumberedInTheirCategoryNamedByAnyOfItsIds) {
  ASSERT_EQ(CreateTarnCategory(root_.get(), u"A"), 1);
  ASSERT_EQ(CreateTarnCategory(root_.get(), u"B"), 2);
  // The category brought its own profile1, so the first profile added by hand is number 2. The
  // profile named in the id only points to the category.
  EXPECT_EQ(CreateTarnProfile(root_.get(), "customProfileGroup2_profile1", u"Second"), 2);
  EXPECT_EQ(CreateTarnProfile(root_.get(), "customProfileGroup2", u"Third"), 3);
  EXPECT_EQ(ChildIds(Folder("profiles\\customProfileGroup2").get()),
            "customProfileGroup2_profile1 customProfileGroup2_profile2 customProfileGroup2_profile3");
  // Numbering is per category: the additions to group 2 leave group 1 as it was.
  EXPECT_EQ(ChildIds(Folder("profiles\\customProfileGroup1").get()), "customProfileGroup1_profile1");

  ASSERT_TRUE(DeleteTarnProfile(root_.get(), "customProfileGroup2_profile2"));
  EXPECT_EQ(CreateTarnProfile(root_.get(), "customProfileGroup2", u"Again"), 2);
  // The new name proves that the freed id now belongs to a fresh folder.
  EXPECT_EQ(Folder("profiles\\customProfileGroup2\\customProfileGroup2_profile2")->GetName(), u"Again");
  // The built-in categories go on after their default folders.
  EXPECT_EQ(CreateTarnProfile(root_.get(), "sourceProfiles", u"Device 9"), 9);
  // An id whose category is not found gives 0, which cannot be mistaken for a profile number.
  EXPECT_EQ(CreateTarnProfile(root_.get(), "noSuchCategory_profile1", u"X"), 0);
  EXPECT_EQ(CreateTarnProfile(root_.get(), "", u"X"), 0);
}

TEST_F(TarnCategories, WithoutProfilesFolderNothingIsCreated) {
  // The renderer's tree has no "profiles" folder, so each call has to fail without creating one.
  Ref<IFolder> renderer = CreateDefaultSettings(CatalogueEdition::Renderer);
  EXPECT_EQ(CreateTarnCategory(renderer.get(), u"A"), 0);
  EXPECT_EQ(CreateTarnProfile(renderer.get(), "sourceProfiles", u"A"), 0);
  EXPECT_FALSE(ActivateTarnProfile(renderer.get(), "sourceProfiles_profile1"));
  EXPECT_EQ(CreateTarnCategory(nullptr, u"A"), 0);
  EXPECT_FALSE(DeleteTarnCategory(nullptr, "sourceProfiles"));
}

TEST_F(TarnCategories, RenameAndDelete) {
  // The category call drops everything from the underscore on and renames sourceProfiles; the same
  // id given to the profile call below renames the profile.
  EXPECT_TRUE(RenameTarnCategory(root_.get(), "sourceProfiles_profile2", u"Players"));
  EXPECT_EQ(Folder("profiles\\sourceProfiles")->GetName(), u"Players");
  EXPECT_TRUE(RenameTarnProfile(root_.get(), "sourceProfiles_profile2", u"Blu-ray"));
  EXPECT_EQ(Folder("profiles\\sourceProfiles\\sourceProfiles_profile2")->GetName(), u"Blu-ray");
  EXPECT_FALSE(RenameTarnProfile(root_.get(), "sourceProfiles_profile20", u"X"));
  EXPECT_FALSE(RenameTarnCategory(root_.get(), "noSuchCategory", u"X"));

  // Deleting a profile leaves the category's selection naming it.
  ASSERT_TRUE(ActivateTarnProfile(root_.get(), "sourceProfiles_profile2"));
  EXPECT_TRUE(DeleteTarnProfile(root_.get(), "sourceProfiles_profile2"));
  EXPECT_FALSE(DeleteTarnProfile(root_.get(), "sourceProfiles_profile2"));
  // The stored selection is still 2 and only numbers are compared, so the deleted profile goes on
  // counting as active.
  EXPECT_TRUE(IsActiveTarnProfile(root_.get(), "sourceProfiles_profile2"));
  // Deletion by id is exact; built-in categories go like any other.
  EXPECT_FALSE(DeleteTarnCategory(root_.get(), "SOURCEPROFILES"));
  EXPECT_TRUE(DeleteTarnCategory(root_.get(), "resProfiles"));
  EXPECT_EQ(Folder("profiles\\resProfiles"), nullptr);
}

TEST_F(TarnCategories, ActivationStoresTheNumberSilently) {
  // Comes before the first activation, so that the empty Reports() further down covers all of
  // them.
  Recording();
  EXPECT_TRUE(IsActiveTarnProfile(root_.get(), "sourceProfiles_profile1"));  // the catalogue's 1
  ASSERT_TRUE(ActivateTarnProfile(root_.get(), "sourceProfiles_profile3"));
  EXPECT_EQ(As<IIntegerValue>(Value("profiles\\sourceProfiles\\activeProfileId"))->GetValue(), 3);
  EXPECT_TRUE(IsActiveTarnProfile(root_.get(), "sourceProfiles_profile3"));
  EXPECT_FALSE(IsActiveTarnProfile(root_.get(), "sourceProfiles_profile1"));
  // A profile that does not exist can be selected: only its number counts.
  EXPECT_TRUE(ActivateTarnProfile(root_.get(), "displayProfiles_profile0"));
  EXPECT_TRUE(Reports().empty());

  // Signal categories have no selection; numbers must convert and fit the range.
  EXPECT_FALSE(ActivateTarnProfile(root_.get(), "resProfiles_SD"));
  EXPECT_FALSE(IsActiveTarnProfile(root_.get(), "resProfiles_SD"));
  EXPECT_FALSE(ActivateTarnProfile(root_.get(), "sourceProfiles_profileX"));
  // The text converts, but to -1, which lies below the range.
  EXPECT_FALSE(ActivateTarnProfile(root_.get(), "sourceProfiles_profile-1"));
  // One above 1000000, the top of the range a new category gives its activeProfileId.
  EXPECT_FALSE(ActivateTarnProfile(root_.get(), "sourceProfiles_profile1000001"));
  EXPECT_FALSE(ActivateTarnProfile(root_.get(), "sourceProfiles"));
  // The refused activations left the earlier selection of 3 in place.
  EXPECT_TRUE(IsActiveTarnProfile(root_.get(), "sourceProfiles_profile3"));
}

}  // namespace
}  // namespace orl::appliancetest
