// The appliance profile exports in the renderer's edition: its tree has no "profiles"
// folder, so every one of them finds nothing, changes nothing and saves nothing.
// (The appliance edition's behaviour is tested by the program named as the appliance's
// renderer, tests/api/appliance_host.)
#include <gtest/gtest.h>

#include "api_test_support.h"

namespace orltest {
namespace {

// The class adds nothing to StoreTest. It only gives these tests a suite name of their own while
// keeping the set-up and tear-down of the store fixture.
class ApplianceExportsOnRendererTree : public StoreTest {};

TEST_F(ApplianceExportsOnRendererTree, FindNothingAndSaveNothing) {
  Handle h(SettingsFileText());
  ASSERT_NE(h.get(), nullptr);
  // Read before any of the calls, so that the comparison at the end shows that none of them
  // counted as a change.
  const int64_t revision = Revision(h);
  const Text name = T("Name");
  const Text path = T("resProfiles\\resProfiles_SD\\hdrSettings\\hdrShadowRecovery");

  // The two create functions return the number of the new category or profile, counted from 1, so
  // 0 is their failure value. The functions that change something existing answer with ORL_TRUE or
  // ORL_FALSE.
  EXPECT_EQ(orlSettings_CreateTarnProfileGroup(h, name.c_str()), 0);
  EXPECT_EQ(orlSettings_CreateTarnProfile(h, "sourceProfiles", name.c_str()), 0);
  EXPECT_EQ(orlSettings_RenameTarnProfileGroup(h, "sourceProfiles", name.c_str()), ORL_FALSE);
  EXPECT_EQ(orlSettings_RenameTarnProfile(h, "sourceProfiles_profile1", name.c_str()), ORL_FALSE);
  EXPECT_EQ(orlSettings_DeleteTarnProfileGroup(h, "sourceProfiles"), ORL_FALSE);
  EXPECT_EQ(orlSettings_DeleteTarnProfile(h, "sourceProfiles_profile1"), ORL_FALSE);
  EXPECT_EQ(orlSettings_ActivateTarnProfile(h, "sourceProfiles_profile1"), ORL_FALSE);
  EXPECT_EQ(orlSettings_IsActiveTarnProfile(h, "sourceProfiles_profile1"), ORL_FALSE);
  EXPECT_EQ(orlSettings_AddPageToTarnProfile(h, "resProfiles_SD", "deinterlacing"), ORL_FALSE);
  EXPECT_EQ(orlSettings_DeletePageFromTarnProfile(h, "resProfiles_SD", "deinterlacing"), ORL_FALSE);
  EXPECT_EQ(orlSettings_InheritTarnSetting(h, "resProfiles_SD", "deinterlacing", "contentType"), ORL_FALSE);
  EXPECT_EQ(orlSettings_InheritTarnSetting2(h, path.c_str()), ORL_FALSE);
  // Nothing is overridden where there are no profile pages.
  EXPECT_EQ(orlSettings_IsInheritTarnSetting(h, "resProfiles_SD", "deinterlacing", "contentType"), ORL_TRUE);
  // Modes 0 to 3 are the four listings. With nothing to list the result is null and not an empty
  // text, so there is nothing to free here.
  for (int32_t mode = 0; mode < 4; ++mode)
    EXPECT_EQ(orlSettings_EnumTarnPageProfiles(h, "deinterlacing", mode), nullptr) << mode;
  EXPECT_EQ(orlSettings_ClearTemporaryProfiles(h), ORL_FALSE);
  EXPECT_EQ(orlSettings_StoreTemporaryValues(h, "deinterlacing", nullptr), ORL_FALSE);
  EXPECT_EQ(orlSettings_IsTarnValueProfiled(h, "contentType"), ORL_FALSE);

  EXPECT_EQ(Revision(h), revision);
  // The handle was opened with this path, and opening alone writes no file. A file found here
  // would mean that one of the calls had saved.
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
}

// A plain TEST is enough, because no store is opened.
TEST(ApplianceExports, ANullHandleGivesTheFailureValues) {
  const Text name = T("Name");
  EXPECT_EQ(orlSettings_CreateTarnProfileGroup(nullptr, name.c_str()), 0);
  EXPECT_EQ(orlSettings_CreateTarnProfile(nullptr, "sourceProfiles", name.c_str()), 0);
  EXPECT_EQ(orlSettings_ActivateTarnProfile(nullptr, "sourceProfiles_profile1"), ORL_FALSE);
  // ORL_FALSE here does not mean that the setting is overridden. The same question on a valid
  // handle without profile pages gives ORL_TRUE, so a caller has to rule out a null handle first.
  EXPECT_EQ(orlSettings_IsInheritTarnSetting(nullptr, "temporary", "hdrSettings", "hdrShadowRecovery"), ORL_FALSE);
  EXPECT_EQ(orlSettings_EnumTarnPageProfiles(nullptr, "hdrSettings", 1), nullptr);
  EXPECT_EQ(orlSettings_StoreTemporaryValues(nullptr, "hdrSettings", nullptr), ORL_FALSE);
  EXPECT_EQ(orlSettings_ClearTemporaryProfiles(nullptr), ORL_FALSE);
}

}  // namespace
}  // namespace orltest
