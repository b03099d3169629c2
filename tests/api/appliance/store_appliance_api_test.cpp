// The settings store as the appliance's renderer sees it: this program runs under the
// name of the appliance's rendering program, so the library builds the appliance
// edition and resolves values through its profiles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../api_test_support.h"

namespace orltest {
namespace {

const char kShadow[] = "hdrShadowRecovery";  // settings\hdrSettings, 0..6, catalogue value 1
const char kTemporaryShadow[] = "profiles\\xtraProfiles\\temporary\\hdrSettings\\hdrShadowRecovery";

int32_t GetInt(orlHandle h, const std::string& path) {
  int32_t v = -1000;
  if (!orlSettings_GetInteger(h, T(path).c_str(), &v)) return -1000;
  return v;
}

std::vector<std::string> FolderNames(orlHandle h, const std::string& path, bool values = false) {
  std::vector<std::string> out;
  orlChar id[128], name[128], kind[128];
  for (int32_t i = 0;; ++i) {
    int32_t l1 = 128, l2 = 128, l3 = 128;
    bool ok = values ? orlSettings_EnumValues(h, T(path).c_str(), i, id, name, kind, &l1, &l2, &l3)
                     : orlSettings_EnumFolders(h, T(path).c_str(), i, id, name, kind, &l1, &l2, &l3);
    if (!ok) break;
    out.push_back(Narrow(id));
  }
  return out;
}

struct Reports {
  static std::vector<std::string>& log() {
    static std::vector<std::string> l;
    return l;
  }
  static void ORL_CALL Record(uint64_t, const char* path, const char* kind, const void* data, int32_t size) {
    std::string entry = std::string(path) + " " + kind;
    if (size == 4 && data) entry += " " + std::to_string(*static_cast<const int32_t*>(data));
    log().push_back(entry);
  }
};

// A stored appliance tree with a temporary profile (so no default profile folders are
// added) and two source-device profiles holding an empty hdrSettings page each; the
// first one is active.
Bytes TreeWithSourceProfilePages() {
  FolderSpec temporary{"folder", "temporary"};
  FolderSpec xtra{"folder", "xtraProfiles"};
  xtra.folders = {temporary};
  FolderSpec source{"folder", "sourceProfiles"};
  source.values = {IntegerValue("activeProfileId", 1, "0..1000000")};
  for (const char* id : {"sourceProfiles_profile1", "sourceProfiles_profile2"}) {
    FolderSpec profile{"folder", id};
    profile.folders = {FolderSpec{"folder", "hdrSettings"}};
    source.folders.push_back(profile);
  }
  FolderSpec profiles{"folder", "profiles"};
  profiles.folders = {xtra, source};
  FolderSpec root{"folder", "root"};
  root.folders = {profiles};
  return BlobOf(2, FolderRecord(root));
}

class ApplianceTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    h_ = orlSettings_Init(nullptr, nullptr, nullptr);
    ASSERT_NE(h_, nullptr);
    Reports::log().clear();
  }
  void TearDown() override {
    orlSettings_SetTarnSetValueCallback(nullptr, 0);
    orlSettings_Final(&h_);
    StoreTest::TearDown();
  }
  void Import(const Bytes& blob) {
    ASSERT_EQ(orlSettings_Import(h_, blob.data(), static_cast<int32_t>(blob.size())), ORL_TRUE);
  }
  orlHandle h_ = nullptr;
};

TEST_F(ApplianceTest, DefaultTreeIsTheApplianceEditionWithItsProfileFolders) {
  EXPECT_EQ(FolderNames(h_, "profiles"),
            (std::vector<std::string>{"xtraProfiles", "resProfiles", "fpsProfiles", "arProfiles", "gamutProfiles",
                                      "flagProfiles", "sourceProfiles", "displayProfiles"}));
  EXPECT_EQ(FolderNames(h_, "profiles\\sourceProfiles").size(), 8u);
  EXPECT_EQ(FolderNames(h_, "profiles\\displayProfiles").size(), 4u);
  EXPECT_FALSE(orlSettings_PathExists(h_, T("devices").c_str()));
  EXPECT_EQ(GetInt(h_, kShadow), 1);
}

TEST_F(ApplianceTest, TemporaryValuesWinAndBaseReadsTheCatalogue) {
  orlSettings_SetTarnSetValueCallback(&Reports::Record, 0);
  // The temporary page lacks the value: the write creates it there and reports it.
  ASSERT_EQ(orlSettings_SetInteger(h_, T(kTemporaryShadow).c_str(), 4), ORL_TRUE);
  EXPECT_EQ(Reports::log(),
            (std::vector<std::string>{"root\\profiles\\xtraProfiles\\temporary\\hdrSettings\\hdrShadowRecovery integer 4"}));
  EXPECT_EQ(Revision(h_), 2);
  EXPECT_EQ(GetInt(h_, kShadow), 4);
  EXPECT_EQ(GetInt(h_, "base\\hdrShadowRecovery"), 1);
  EXPECT_EQ(GetInt(h_, "BASE\\settings\\hdrSettings\\hdrShadowRecovery"), 1);
  // "base\" means nothing to writes.
  EXPECT_EQ(orlSettings_SetInteger(h_, T("base\\hdrShadowRecovery").c_str(), 2), ORL_FALSE);
  // Out of range: refused, also when the value would be created.
  EXPECT_EQ(orlSettings_SetInteger(h_, T("profiles\\xtraProfiles\\temporary\\hdrSettings\\hdrHueShift").c_str(), 9),
            ORL_FALSE);

  // Setting the base value, which no profile supplies, clears the temporary override.
  ASSERT_TRUE(orlSettings_SetInteger(h_, T("settings\\hdrSettings\\hdrShadowRecovery").c_str(), 2));
  EXPECT_EQ(GetInt(h_, kShadow), 2);
  EXPECT_EQ(FolderNames(h_, "profiles\\xtraProfiles\\temporary\\hdrSettings", true).size(), 1u);  // hdrHueShift
}

TEST_F(ApplianceTest, ProfilePageValuesAreCreatedOnFirstWriteAndClearTheTemporaryValue) {
  Import(TreeWithSourceProfilePages());
  ASSERT_TRUE(orlSettings_SetInteger(h_, T(kTemporaryShadow).c_str(), 4));
  orlSettings_SetTarnSetValueCallback(&Reports::Record, 0);

  // Equal to the setting's value, and still created and reported.
  const std::string page1 = "profiles\\sourceProfiles\\sourceProfiles_profile1\\hdrSettings\\hdrShadowRecovery";
  const std::string page2 = "profiles\\sourceProfiles\\sourceProfiles_profile2\\hdrSettings\\hdrShadowRecovery";
  ASSERT_EQ(orlSettings_SetInteger(h_, T(page2).c_str(), 1), ORL_TRUE);
  ASSERT_EQ(Reports::log().size(), 1u);
  EXPECT_EQ(Reports::log()[0], "root\\" + page2 + " integer 1");
  // Profile 2 is not in effect, so the temporary value stays.
  EXPECT_EQ(GetInt(h_, kShadow), 4);

  ASSERT_EQ(orlSettings_SetInteger(h_, T(page1).c_str(), 5), ORL_TRUE);
  EXPECT_EQ(GetInt(h_, kShadow), 5);  // the temporary value is gone, profile 1 supplies it
  EXPECT_EQ(FolderNames(h_, "profiles\\xtraProfiles\\temporary\\hdrSettings", true).size(), 0u);
  EXPECT_EQ(GetInt(h_, "base\\hdrShadowRecovery"), 1);
  EXPECT_EQ(GetInt(h_, page2), 1);

  // A written page value keeps the catalogue's range.
  EXPECT_EQ(orlSettings_SetInteger(h_, T(page1).c_str(), 7), ORL_FALSE);
  // The page must exist, and the folder path must resolve.
  EXPECT_FALSE(orlSettings_SetInteger(
      h_, T("profiles\\sourceProfiles\\sourceProfiles_profile1\\deintMotion\\deint").c_str(), 1));
  EXPECT_FALSE(orlSettings_SetInteger(h_, T("profiles\\noSuchGroup\\hdrShadowRecovery").c_str(), 1));
}

TEST_F(ApplianceTest, DeleteStringRemovesProfileValuesAndEmptiesOthers) {
  const std::string page = "profiles\\xtraProfiles\\temporary\\sourceOverrides";
  for (const char* id : {"sourceLevels", "sourceAR", "chromaDetect"}) {
    ASSERT_TRUE(orlSettings_SetString(h_, T(page + "\\" + id).c_str(), T("auto").c_str()));
  }
  ASSERT_EQ(FolderNames(h_, page, true).size(), 3u);
  int64_t before = Revision(h_);

  EXPECT_EQ(orlSettings_DeleteString(h_, T("AUTO").c_str(), ORL_TRUE), ORL_FALSE);
  EXPECT_EQ(FolderNames(h_, page, true).size(), 3u);
  EXPECT_EQ(orlSettings_DeleteString(h_, T("AUTO").c_str(), ORL_FALSE), ORL_TRUE);
  EXPECT_EQ(Revision(h_), before + 1);
  EXPECT_TRUE(FolderNames(h_, page, true).empty());
  // Outside the profiles the text is emptied, which these ranges refuse: they stay.
  EXPECT_EQ(GetString(h_, "settings\\sourceOverrides\\sourceAR"), "auto");
}

TEST_F(ApplianceTest, ARefusedFirstWriteLeavesTheCreatedValueAndDoesNotSave) {
  const std::string path = "profiles\\xtraProfiles\\temporary\\hdrSettings\\hdrMode";
  EXPECT_EQ(orlSettings_SetString(h_, T(path).c_str(), T("PassThrough").c_str()), ORL_FALSE);
  EXPECT_EQ(Revision(h_), 1);
  EXPECT_EQ(GetString(h_, path), "toneMapMath");
}

TEST_F(ApplianceTest, StoredProfilePagesKeepOnlyTheirValuesWithCatalogueRanges) {
  FolderSpec page{"folder", "hdrSettings"};
  page.values = {IntegerValue(kShadow, 4, "0..100"), IntegerValue("noLongerKnown", 3)};
  FolderSpec sd{"folder", "resProfiles_SD"};
  sd.folders = {page};
  FolderSpec res{"folder", "resProfiles"};
  res.folders = {sd, FolderSpec{"folder", "resProfiles_gone"}};
  FolderSpec profiles{"folder", "profiles"};
  profiles.folders = {FolderSpec{"folder", "xtraProfiles", "", {FolderSpec{"folder", "temporary"}}}, res};
  FolderSpec root{"folder", "root"};
  root.folders = {profiles};
  Import(BlobOf(5, FolderRecord(root)));

  const std::string sdPage = "profiles\\resProfiles\\resProfiles_SD\\hdrSettings";
  EXPECT_EQ(FolderNames(h_, sdPage, true), (std::vector<std::string>{kShadow}));
  EXPECT_EQ(GetInt(h_, sdPage + "\\" + kShadow), 4);
  EXPECT_EQ(orlSettings_SetInteger(h_, T(sdPage + "\\" + kShadow).c_str(), 7), ORL_FALSE);
  EXPECT_FALSE(orlSettings_PathExists(h_, T("profiles\\resProfiles\\resProfiles_gone").c_str()));
  // Without a re-check no page-based profile is in effect.
  EXPECT_EQ(GetInt(h_, kShadow), 1);
  // A temporary profile was stored, so no default profile folders were added.
  EXPECT_TRUE(FolderNames(h_, "profiles\\sourceProfiles").empty());
}

TEST_F(ApplianceTest, StoredTreeWithoutTemporaryProfileGainsTheDefaultProfileFolders) {
  FolderSpec remote{"folder", "remoteConfig"};
  remote.values = {IntegerValue("remoteInputPress", 7)};
  FolderSpec config{"folder", "config"};
  config.folders = {remote};
  FolderSpec profiles{"folder", "profiles"};
  profiles.folders = {FolderSpec{"folder", "sourceProfiles"}};
  FolderSpec root{"folder", "root"};
  root.folders = {config, profiles};
  Import(BlobOf(5, FolderRecord(root)));

  EXPECT_EQ(FolderNames(h_, "profiles\\sourceProfiles").size(), 8u);
  EXPECT_EQ(FolderNames(h_, "profiles\\displayProfiles").size(), 4u);
  EXPECT_EQ(GetInt(h_, "remoteInputPress"), 32);
}

}  // namespace
}  // namespace orltest

namespace orltest {
namespace {

// The appliance's own saves are judged its own; the renderer's tree in the shared
// registry copy is told apart, although the load keeps next to nothing of it.
TEST_F(StoreTest, StoredEditionSeenFromTheAppliance) {
  {
    Handle h(SettingsFileText());
    EXPECT_EQ(orlSettings_GetStoredEdition(h, ORL_STORED_LIBRARY), ORL_EDITION_APPLIANCE);
    ASSERT_TRUE(orlSettings_SetInteger(h, T(kShadow).c_str(), 4));
  }
  {
    Handle h(SettingsFileText());
    EXPECT_EQ(orlSettings_GetStoredEdition(h, ORL_STORED_FILE), ORL_EDITION_APPLIANCE);
    EXPECT_EQ(orlSettings_GetStoredEdition(h, ORL_STORED_REGISTRY), ORL_EDITION_APPLIANCE);
  }
  FolderSpec root{"folder", "root"};
  for (const char* id : {"devices", "processing", "scalingParent", "rendering", "config"}) {
    root.folders.push_back(FolderSpec{"folder", id});
  }
  WriteRegistryValue(u"Settings", BlobOf(9, FolderRecord(root)));
  Handle h(SettingsFileText());
  EXPECT_EQ(orlSettings_GetStoreState(h) & ORL_STORE_REGISTRY_LOADED, ORL_STORE_REGISTRY_LOADED);
  EXPECT_EQ(orlSettings_GetStoredEdition(h, ORL_STORED_REGISTRY), ORL_EDITION_RENDERER);
  EXPECT_EQ(orlSettings_GetStoredEdition(h, ORL_STORED_FILE), ORL_EDITION_APPLIANCE);
}

}  // namespace
}  // namespace orltest
