// Which edition's tree the stored copies hold, judged from their root folders (the blob
// records no edition): the renderer's own saves, crafted trees of either shape, trees
// of neither and bytes that are no blob.
#include <gtest/gtest.h>

#include "api_test_support.h"

namespace orltest {
namespace {

Bytes TreeWithRootFolders(const std::vector<std::string>& ids) {
  FolderSpec root{"folder", "root"};
  for (const std::string& id : ids) root.folders.push_back(FolderSpec{"folder", id});
  return BlobOf(3, FolderRecord(root));
}

TEST_F(StoreTest, StoredEditionOfTheRenderersOwnSaves) {
  {
    Handle h(SettingsFileText());
    EXPECT_EQ(orlSettings_GetStoredEdition(h, ORL_STORED_LIBRARY), ORL_EDITION_RENDERER);
    // Nothing stored yet.
    EXPECT_EQ(orlSettings_GetStoredEdition(h, ORL_STORED_FILE), ORL_EDITION_NONE);
    EXPECT_EQ(orlSettings_GetStoredEdition(h, ORL_STORED_REGISTRY), ORL_EDITION_NONE);
    ASSERT_TRUE(orlSettings_SetInteger(h, T("debandLevel").c_str(), 2));
  }
  Handle h(SettingsFileText());
  EXPECT_EQ(orlSettings_GetStoredEdition(h, ORL_STORED_FILE), ORL_EDITION_RENDERER);
  EXPECT_EQ(orlSettings_GetStoredEdition(h, ORL_STORED_REGISTRY), ORL_EDITION_RENDERER);

  SetLastError(0);
  EXPECT_EQ(orlSettings_GetStoredEdition(h, 3), ORL_EDITION_NONE);
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(orlSettings_GetStoredEdition(nullptr, ORL_STORED_LIBRARY), ORL_EDITION_NONE);
}

TEST_F(StoreTest, StoredEditionJudgedFromTheRootFolders) {
  struct Case {
    const char* what;
    Bytes file;
    int32_t edition;
  };
  const Case cases[] = {
      {"the renderer's root", TreeWithRootFolders({"devices", "processing", "scalingParent", "rendering", "config"}),
       ORL_EDITION_RENDERER},
      {"ids in another case", TreeWithRootFolders({"PROCESSING", "Config"}), ORL_EDITION_RENDERER},
      {"the appliance's root", TreeWithRootFolders({"settings", "config", "profiles"}), ORL_EDITION_APPLIANCE},
      {"only the folder both have", TreeWithRootFolders({"config"}), ORL_EDITION_UNKNOWN},
      {"one of each", TreeWithRootFolders({"processing", "profiles"}), ORL_EDITION_UNKNOWN},
      {"folders no edition knows", TreeWithRootFolders({"elsewhere"}), ORL_EDITION_UNKNOWN},
      {"an empty root", TreeWithRootFolders({}), ORL_EDITION_UNKNOWN},
      {"no settings blob", Bytes("not settings"), ORL_EDITION_NONE},
      {"a root cut short", BlobOf(3, FolderRecord(FolderSpec{"folder", "root"}).substr(0, 9)), ORL_EDITION_NONE},
  };
  for (const Case& c : cases) {
    WriteFileBytes(SettingsFile(), c.file);
    // The same tree as the registry copy: each copy is judged on its own.
    WriteRegistryValue(u"Settings", TreeWithRootFolders({"settings", "profiles"}));
    Handle h(SettingsFileText());
    EXPECT_EQ(orlSettings_GetStoredEdition(h, ORL_STORED_FILE), c.edition) << c.what;
    EXPECT_EQ(orlSettings_GetStoredEdition(h, ORL_STORED_REGISTRY), ORL_EDITION_APPLIANCE) << c.what;
    // Whatever was stored, the library builds its own edition.
    EXPECT_EQ(orlSettings_GetStoredEdition(h, ORL_STORED_LIBRARY), ORL_EDITION_RENDERER) << c.what;
  }
}

}  // namespace
}  // namespace orltest
