// Crafted settings files through the three ways a blob comes in (the load of a new
// handle, orlSettings_Import and the file-backup restore): counts a real tree never
// comes near are cut to their bounds, with the names and profile numbers a load gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "api_test_support.h"

namespace orltest {
namespace {

struct Folder {
  std::string id, name, kind;
};

std::vector<Folder> Folders(orlHandle h, const std::string& path) {
  std::vector<Folder> out;
  orlChar id[256], name[256], kind[64];
  for (int32_t i = 0;; ++i) {
    int32_t l1 = 256, l2 = 256, l3 = 64;
    if (!orlSettings_EnumFolders(h, T(path).c_str(), i, id, name, kind, &l1, &l2, &l3)) break;
    out.push_back({Narrow(id), Narrow(name), Narrow(kind)});
  }
  return out;
}

class CraftedFilesTest : public StoreTest {
 protected:
  // Each way a blob becomes a handle's tree; the handle is handed to check.
  void ForEachWayIn(const Bytes& blob, const std::function<void(orlHandle)>& check) {
    {
      SCOPED_TRACE("load of the settings file");
      WriteFileBytes(SettingsFile(), blob);
      Handle h(SettingsFileText());
      check(h);
    }
    {
      SCOPED_TRACE("import");
      Handle h;
      ASSERT_TRUE(orlSettings_Import(h, blob.data(), static_cast<int32_t>(blob.size())));
      check(h);
    }
    {
      SCOPED_TRACE("file-backup restore");
      const std::filesystem::path backup = dir_.path() / "backup.bin";
      WriteFileBytes(backup, blob);
      Handle h;
      ASSERT_TRUE(orlSettings_CheckProfile8(h, backup.string().c_str(), 0, nullptr));
      check(h);
    }
  }
};

// 2,000 stored devices of one name: the first 256 are carried over, named as the
// unique-name rule names them one after another.
TEST_F(CraftedFilesTest, ManyDevicesOfOneNameAreCutToTheBoundWithUniqueNames) {
  FolderSpec devices{"folder", "devices"};
  for (int i = 0; i < 2000; ++i) devices.folders.push_back({"device", "DEV" + std::to_string(i), "Screen"});
  devices.folders[1].name = "screen";  // the rule ignores letter case
  devices.folders[2].name = "Screen (1)";
  FolderSpec root{"folder", "root"};
  root.folders = {devices};
  const Bytes blob = BlobOf(5, FolderRecord(root));

  ForEachWayIn(blob, [](orlHandle h) {
    // Monitor detection may add the connected monitors' devices after the stored ones.
    std::vector<Folder> found;
    for (const Folder& f : Folders(h, "devices"))
      if (f.id.rfind("DEV", 0) == 0) found.push_back(f);
    ASSERT_EQ(found.size(), 256u);
    EXPECT_EQ(found[0].name, "Screen");
    EXPECT_EQ(found[1].name, "screen (1)");
    EXPECT_EQ(found[2].name, "Screen (1) (1)");
    EXPECT_EQ(found[3].name, "Screen (2)");
    EXPECT_EQ(found[255].name, "Screen (254)");
    EXPECT_EQ(found[255].id, "DEV255");
    EXPECT_EQ(found[255].kind, "device");
  });
}

// A group of 3,000 stored profiles keeps its first 1,000, each with its own number.
TEST_F(CraftedFilesTest, AHugeProfileGroupIsCutToTheBound) {
  FolderSpec group{"profileRoot", "ProfileRoot{deinterlacing}", "Crafted"};
  for (int i = 0; i < 3000; ++i) {
    // Numbered from the top down, so every stored id is well-formed and free.
    FolderSpec profile{"profile", "Profile" + std::to_string(3000 - i) + "{deinterlacing}", "P"};
    if (i == 0) profile.folders = {{"folder", "deinterlacing"}};
    group.folders.push_back(profile);
  }
  FolderSpec processing{"folder", "processing"};
  processing.folders = {group};
  FolderSpec root{"folder", "root"};
  root.folders = {processing};
  const Bytes blob = BlobOf(5, FolderRecord(root));

  ForEachWayIn(blob, [](orlHandle h) {
    std::vector<Folder> profiles;
    for (const Folder& f : Folders(h, "processing\\Crafted"))
      if (f.kind == "profile") profiles.push_back(f);
    ASSERT_EQ(profiles.size(), 1000u);
    EXPECT_EQ(profiles[0].id, "Profile3000{deinterlacing}");
    EXPECT_EQ(profiles[999].id, "Profile2001{deinterlacing}");
  });
}

// Stored values that the fresh tree has no place for are dropped without a search of
// the whole fresh tree for each: 50,000 of them beside a full group of 1,000 profiles
// over four pages (a tree of some 70,000 values) load at once, and a stored value
// with a known id still finds its place.
TEST_F(CraftedFilesTest, StrayValuesBesideAFullProfileGroupAreDroppedAtOnce) {
  const char* pages = "{deinterlacing}{artifactRemoval}{enhancements}{zoomControl}";
  FolderSpec group{"profileRoot", std::string("ProfileRoot") + pages, "Crafted"};
  for (int i = 0; i < 1000; ++i) {
    FolderSpec profile{"profile", "Profile" + std::to_string(i + 1) + pages, "P"};
    if (i == 0)
      profile.folders = {{"folder", "deinterlacing"}, {"folder", "artifactRemoval"}, {"folder", "enhancements"},
                         {"folder", "zoomControl"}};
    group.folders.push_back(profile);
  }
  FolderSpec processing{"folder", "processing"};
  processing.folders = {group};
  FolderSpec root{"folder", "root"};
  root.folders = {processing};
  for (int i = 0; i < 50000; ++i) root.values.push_back(IntegerValue("stray" + std::to_string(i), i));
  root.values.push_back(StringValue("sourceLevels", "TV"));
  const Bytes blob = BlobOf(5, FolderRecord(root));

  ForEachWayIn(blob, [](orlHandle h) {
    int32_t profiles = 0;
    for (const Folder& f : Folders(h, "processing\\Crafted")) profiles += f.kind == "profile";
    EXPECT_EQ(profiles, 1000);
    int32_t v = 0;
    EXPECT_FALSE(orlSettings_GetInteger(h, T("stray7").c_str(), &v));
    orlChar text[64];
    int32_t len = 64;
    ASSERT_TRUE(orlSettings_GetString(h, T("processing\\sourceLevels").c_str(), text, &len));
    EXPECT_EQ(Narrow(text), "TV");
  });
}

}  // namespace
}  // namespace orltest
