// Naming and numbering of appliance categories and profiles.
#include <gtest/gtest.h>

#include "profiles/appliance/appliance_ids.h"
#include "settings/folder.h"

namespace orl {
namespace {

// Checks the pure id rules the category and profile functions rest on: splitting an id, reading
// its number, choosing the next free number and building folder paths. Splitting and path building
// work on the text alone, so they give an answer even for ids that no folder has. Only the choice
// of a new number looks at a tree, and there only at the direct children of one parent.
TEST(TarnIds, TheCategoryIsThePartBeforeTheFirstUnderscore) {
  const struct {
    const char* id;
    const char* category;
  } cases[] = {
      {"customProfileGroup2_profile3", "customProfileGroup2"},
      {"customProfileGroup2", "customProfileGroup2"},
      {"arProfiles_2.35", "arProfiles"},
      {"a_b_c", "a"},
      {"_profile1", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TarnCategoryOf(c.id), c.category) << c.id;
}

// For "x_abcdefg7" the underscore and seven characters are skipped and "7" is converted. A result
// of -1 means no number: nothing left, stray characters, or a value too large for int32_t. An id
// ending in "profile-1" would therefore look the same as a failure.
TEST(TarnIds, TheNumberFollowsTheSevenCharactersAfterTheFirstUnderscore) {
  const struct {
    const char* id;
    int32_t number;
  } cases[] = {
      {"sourceProfiles_profile3", 3},
      {"customProfileGroup2_profile12", 12},
      {"customProfileGroup2_profile12_copy", 12},  // up to a second "_"
      {"x_abcdefg7", 7},                           // the seven characters are not checked
      {"sourceProfiles_profile0", 0},
      {"sourceProfiles_profile-2", -2},
      {"sourceProfiles_profile", -1},
      {"sourceProfiles_profileX", -1},
      {"sourceProfiles_profile3x", -1},
      {"sourceProfiles_profile99999999999", -1},
      {"resProfiles_SD", -1},
      {"sourceProfiles", -1},
      {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(TarnProfileNumber(c.id), c.number) << c.id;
}

Ref<IFolder> WithChildren(const std::vector<const char*>& ids) {
  Ref<IFolder> parent = MakeRef<TISimpleFolder>("profiles", u"profiles", "NoneTab", 1, 1, u"", "", nullptr);
  for (const char* id : ids)
    parent->AddFolder(MakeRef<TISimpleFolder>(id, AnsiToWide(id), "NoneTab", 1, 1, u"", "", nullptr));
  return parent;
}

// With n siblings the candidates are 1 to n, and n + 1 is the answer when all are taken. For
// groups 1 and 3, n is 2, 1 is taken and 2 is free, so the answer is 2. For groups 1 and 2 both
// are taken, giving 3.
TEST(TarnIds, NewNumbersFillTheFirstGapAmongTheSiblingsWithThePrefix) {
  const char* p = "customProfileGroup";
  const struct {
    std::vector<const char*> siblings;
    int32_t next;
  } cases[] = {
      {{}, 1},
      {{"customProfileGroup1", "customProfileGroup2"}, 3},
      {{"customProfileGroup1", "customProfileGroup3"}, 2},
      {{"customProfileGroup2", "customProfileGroup3"}, 1},
      // Only 1..(number of siblings) are looked at.
      {{"customProfileGroup5", "customProfileGroup7"}, 1},
      {{"customProfileGroup1", "customProfileGroup2", "customProfileGroup9"}, 3},
      // A sibling without a number still counts as a sibling.
      {{"customProfileGroup1", "customProfileGroupX"}, 2},
      {{"customProfileGroup1", "customProfileGroup1"}, 2},
      // The prefix is compared without regard to case; other folders do not count.
      {{"CUSTOMPROFILEGROUP1", "sourceProfiles", "xtraProfiles"}, 2},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh parent, as leftover siblings would change both the count and the
    // gaps.
    Ref<IFolder> parent = WithChildren(c.siblings);
    EXPECT_EQ(NextTarnNumber(parent.get(), p), c.next) << ::testing::PrintToString(c.siblings);
  }
}

// The profile folder carries the whole id, so the category's name appears twice in the path.
TEST(TarnIds, PathsNameTheCategoryThenTheProfileThenThePage) {
  EXPECT_EQ(TarnCategoryPath("customProfileGroup2_profile3"), u"profiles\\customProfileGroup2");
  EXPECT_EQ(TarnProfilePath("customProfileGroup2_profile3"),
            u"profiles\\customProfileGroup2\\customProfileGroup2_profile3");
  EXPECT_EQ(TarnPagePath("resProfiles_SD", "hdrSettings"), u"profiles\\resProfiles\\resProfiles_SD\\hdrSettings");
  // Without "_" the id names the folder directly.
  EXPECT_EQ(TarnPagePath("temporary", "hdrSettings"), u"profiles\\temporary\\hdrSettings");
}

}  // namespace
}  // namespace orl
