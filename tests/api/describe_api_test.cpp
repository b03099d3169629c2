// Describing values and folders, the reason of a refused write and what the stored
// copies went through, through the public header.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "api_test_support.h"

namespace orltest {
namespace {

std::string ValueText(orlHandle h, const std::string& path, int32_t field) {
  orlChar buf[512];
  int32_t len = 512;
  if (!orlSettings_GetValueText(h, T(path).c_str(), field, buf, &len)) return "<none>";
  return Narrow(buf);
}

std::string FolderText(orlHandle h, const std::string& path, int32_t field) {
  orlChar buf[512];
  int32_t len = 512;
  if (!orlSettings_GetFolderText(h, T(path).c_str(), field, buf, &len)) return "<none>";
  return Narrow(buf);
}

// Asks for index 0, 1, 2 and so on until the call refuses. The refusal must carry
// ERROR_NO_MORE_ITEMS, so a list cut short by another failure is reported; a value without choices
// ends at index 0 with an empty vector.
std::vector<std::string> Choices(orlHandle h, const std::string& path) {
  std::vector<std::string> out;
  orlChar buf[128];
  for (int32_t i = 0;; ++i) {
    int32_t len = 128;
    // Cleared each round, so that a code left by an earlier call cannot satisfy the check after
    // the refusal.
    SetLastError(0);
    if (!orlSettings_EnumValueChoices(h, T(path).c_str(), i, buf, &len)) {
      EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_NO_MORE_ITEMS));
      return out;
    }
    out.push_back(Narrow(buf));
  }
}

// Some rows name a value by its bare id and one by its full path; ORL_VALUE_PATH must answer with
// the full path for both forms.
TEST(DescribeValue, GivesKindRangeDefaultsAndPageOfCatalogueValues) {
  Handle h;
  struct Case {
    const char* path;
    int32_t kind, rangeForm, minimum, maximum;
    std::vector<std::string> choices;
    const char* fullPath;
    const char* defaultText;
    const char* neutralText;
    const char* page;
    const char* tab;
    bool profileable;
  } cases[] = {
      {"debandLevel", ORL_KIND_INTEGER, ORL_RANGE_INTERVAL, 0, 2, {}, "processing\\artifactRemoval\\debandLevel", "0",
       "-1", "artifactRemoval", "ArtifactTab", true},
      {"processing\\artifactRemoval\\deblockQuality", ORL_KIND_STRING, ORL_RANGE_LIST, 0, 0,
       {"low", "med", "high", "veryHigh"}, "processing\\artifactRemoval\\deblockQuality", "med", "",
       "artifactRemoval", "ArtifactTab", true},
      {"backbufferCount", ORL_KIND_INTEGER, ORL_RANGE_INTERVAL, 1, 8, {}, "rendering\\windowedTweaks\\backbufferCount",
       "3", "-1", "windowedTweaks", "WindowedTweakTab", false},
      {"autoActivateDeinterlacing", ORL_KIND_BOOLEAN, ORL_RANGE_ANY, 0, 0, {},
       "processing\\deinterlacing\\autoActivateDeinterlacing", "true", nullptr, "deinterlacing", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    orlValueInfo info;
    // The fill makes a field that the call leaves unwritten show up as an odd number instead of a
    // believable zero.
    std::memset(&info, 0x55, sizeof info);
    ASSERT_TRUE(orlSettings_DescribeValue(h, T(c.path).c_str(), &info));
    EXPECT_EQ(info.kind, c.kind);
    EXPECT_EQ(info.rangeForm, c.rangeForm);
    // Bounds have a meaning for intervals only; the 0, 0 in the list and boolean rows is not
    // compared.
    if (c.rangeForm == ORL_RANGE_INTERVAL) {
      EXPECT_EQ(info.minimum, c.minimum);
      EXPECT_EQ(info.maximum, c.maximum);
    }
    // The count in the struct and the list found by enumeration are separate answers and must
    // agree: four for deblockQuality, none for the interval rows.
    EXPECT_EQ(info.choiceCount, static_cast<int32_t>(c.choices.size()));
    EXPECT_EQ(Choices(h, c.path), c.choices);
    EXPECT_EQ(info.profileable != 0, c.profileable);
    EXPECT_EQ(info.inProfile, ORL_FALSE);
    EXPECT_EQ(ValueText(h, c.path, ORL_VALUE_PATH), c.fullPath);
    EXPECT_EQ(ValueText(h, c.path, ORL_VALUE_DEFAULT), c.defaultText);
    // A null text in a row skips its check, as the boolean row does for its neutral text and its
    // tab.
    if (c.neutralText) EXPECT_EQ(ValueText(h, c.path, ORL_VALUE_NEUTRAL), c.neutralText);
    EXPECT_EQ(ValueText(h, c.path, ORL_VALUE_PAGE), c.page);
    if (c.tab) EXPECT_EQ(ValueText(h, c.path, ORL_VALUE_TAB), c.tab);
  }
  // The struct gives the default and the neutral value as numbers, which must match the texts "0"
  // and "-1" compared above.
  orlValueInfo info{};
  ASSERT_TRUE(orlSettings_DescribeValue(h, T("debandLevel").c_str(), &info));
  EXPECT_EQ(info.defaultInteger, 0);
  EXPECT_EQ(info.neutralInteger, -1);
  EXPECT_EQ(ValueText(h, "debandLevel", ORL_VALUE_KIND), "integer");
  EXPECT_EQ(ValueText(h, "debandLevel", ORL_VALUE_RANGE), "0..2");
  EXPECT_EQ(ValueText(h, "debandLevel", ORL_VALUE_PAGE_NAME), "artifact removal");
}

// A write moves the current text only: after 2 is stored, the default still reads 0.
TEST(DescribeValue, CurrentValueFollowsWrites) {
  Handle h;
  ASSERT_TRUE(orlSettings_SetInteger(h, T("debandLevel").c_str(), 2));
  EXPECT_EQ(ValueText(h, "debandLevel", ORL_VALUE_CURRENT), "2");
  EXPECT_EQ(ValueText(h, "debandLevel", ORL_VALUE_DEFAULT), "0");
}

TEST(DescribeValue, FailuresLeaveOutputsAndNameTheirReason) {
  Handle h;
  orlValueInfo info;
  std::memset(&info, 0x55, sizeof info);
  // This copy of the filled struct is what the memcmp below compares with, to show that a failed
  // call changed nothing in it.
  orlValueInfo untouched = info;
  SetLastError(0);
  EXPECT_FALSE(orlSettings_DescribeValue(h, T("processing\\noSuchValue").c_str(), &info));
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(std::memcmp(&info, &untouched, sizeof info), 0);
  // A folder is not a value.
  EXPECT_FALSE(orlSettings_DescribeValue(h, T("processing").c_str(), &info));
  EXPECT_FALSE(orlSettings_DescribeValue(h, nullptr, &info));

  orlChar buf[8];
  int32_t len = 8;
  SetLastError(0);
  EXPECT_FALSE(orlSettings_GetValueText(h, T("debandLevel").c_str(), 99, buf, &len));
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_INVALID_PARAMETER));
  // The length passed in, not the size of the array, limits the call: 4 leaves room for "pro" and
  // its terminator. On return it holds the size needed, 10 + 1 + 15 + 1 + 11 characters and a
  // terminator, 39 in all.
  len = 4;
  EXPECT_FALSE(orlSettings_GetValueText(h, T("debandLevel").c_str(), ORL_VALUE_PATH, buf, &len));
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_MORE_DATA));
  EXPECT_EQ(len, static_cast<int32_t>(std::string("processing\\artifactRemoval\\debandLevel").size() + 1));
  EXPECT_EQ(Narrow(buf), "pro");
  len = 8;
  // The value has four choices, yet a negative index is answered like one past the end.
  EXPECT_FALSE(orlSettings_EnumValueChoices(h, T("deblockQuality").c_str(), -1, buf, &len));
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_NO_MORE_ITEMS));

  // Without a handle the calls refuse and the queries still return a definite answer: no state
  // bits, and a result that cannot be mistaken for ORL_SET_DONE.
  EXPECT_FALSE(orlSettings_DescribeValue(nullptr, T("debandLevel").c_str(), &info));
  EXPECT_FALSE(orlSettings_DescribeFolder(nullptr, nullptr, nullptr));
  EXPECT_EQ(orlSettings_GetStoreState(nullptr), 0);
  EXPECT_EQ(orlSettings_GetSetResult(nullptr), ORL_SET_NOT_FOUND);
}

// The plain page is described before the group is created, because creating the group moves that
// page and changes what the paths lead to.
TEST(DescribeFolder, RootPagesAndProfileGroups) {
  Handle h;
  orlFolderInfo root{};
  ASSERT_TRUE(orlSettings_DescribeFolder(h, nullptr, &root));
  EXPECT_GE(root.folderCount, 3);
  EXPECT_EQ(FolderText(h, "", ORL_FOLDER_PATH), "");
  EXPECT_EQ(FolderText(h, "", ORL_FOLDER_ID), "root");

  // The root's own children, which no folder path names.
  std::vector<std::string> top;
  orlChar id[64], name[128], kind[32];
  for (int32_t i = 0;; ++i) {
    int32_t l1 = 64, l2 = 128, l3 = 32;
    if (!orlSettings_EnumRootFolders(h, i, id, name, kind, &l1, &l2, &l3)) {
      EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_NO_MORE_ITEMS));
      break;
    }
    top.push_back(Narrow(id));
  }
  // Two independent ways to the same number: the count in the root's description and the children
  // that the enumeration handed out.
  EXPECT_EQ(static_cast<int32_t>(top.size()), root.folderCount);
  EXPECT_NE(std::find(top.begin(), top.end(), "processing"), top.end());

  orlFolderInfo page{};
  ASSERT_TRUE(orlSettings_DescribeFolder(h, T("processing\\artifactRemoval").c_str(), &page));
  EXPECT_EQ(page.profileable, ORL_TRUE);
  EXPECT_EQ(FolderText(h, "processing\\artifactRemoval", ORL_FOLDER_TAB), "ArtifactTab");
  EXPECT_EQ(FolderText(h, "processing\\artifactRemoval", ORL_FOLDER_KIND), "folder");

  // The new group G takes in the artifactRemoval page and starts with the profile First; adding
  // Second makes the folder count of 2 expected below.
  ASSERT_TRUE(orlSettings_CreateProfileGroup(h, T("processing").c_str(), T("artifactRemoval").c_str(),
                                             T("G").c_str(), T("First").c_str()));
  ASSERT_TRUE(orlSettings_AddProfile(h, T("processing\\G").c_str(), T("Second").c_str()));
  orlFolderInfo group{}, first{}, second{};
  ASSERT_TRUE(orlSettings_DescribeFolder(h, T("processing\\G").c_str(), &group));
  EXPECT_EQ(FolderText(h, "processing\\G", ORL_FOLDER_KIND), "profileRoot");
  EXPECT_EQ(group.folderCount, 2);
  ASSERT_TRUE(orlSettings_SetAutoselectProfile(h, T("processing\\G").c_str(), ORL_FALSE));
  // The struct is a snapshot filled by the call, so the group has to be described again to see the
  // change.
  ASSERT_TRUE(orlSettings_DescribeFolder(h, T("processing\\G").c_str(), &group));
  EXPECT_EQ(group.autoselect, ORL_FALSE);
  ASSERT_TRUE(orlSettings_ActivateProfile(h, T("processing\\G").c_str(), T("Second").c_str()));
  ASSERT_TRUE(orlSettings_DescribeFolder(h, T("processing\\G\\First").c_str(), &first));
  ASSERT_TRUE(orlSettings_DescribeFolder(h, T("processing\\G\\Second").c_str(), &second));
  EXPECT_EQ(first.activeProfile, ORL_FALSE);
  EXPECT_EQ(second.activeProfile, ORL_TRUE);
  // A profile folder does not itself count as lying in a profile; the values beneath it do, as the
  // check on debandLevel shows.
  EXPECT_EQ(second.inProfile, ORL_FALSE);

  // The page moved into the group: its values now lie inside a profile.
  orlValueInfo v{};
  ASSERT_TRUE(orlSettings_DescribeValue(h, T("debandLevel").c_str(), &v));
  EXPECT_EQ(v.inProfile, ORL_TRUE);
  // Its full path names the group and the profile by their ids, and resolves.
  std::string full = ValueText(h, "debandLevel", ORL_VALUE_PATH);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // group was reached by its name G above, but the path spells out its id.
  EXPECT_EQ(full.rfind("processing\\ProfileRoot{artifactRemoval}\\", 0), 0u) << full;
  int32_t n = -1;
  EXPECT_TRUE(orlSettings_GetInteger(h, T(full).c_str(), &n));
}

// ---- Why a write failed, and where the save went.

using SetResultTest = StoreTest;

// The writes are stored as lambdas so that each one runs inside the loop, after the last error is
// cleared. The first row asks for 7 where the range is 0 to 2.
TEST_F(SetResultTest, EveryRefusalHasItsReason) {
  Handle h(SettingsFileText());
  struct Case {
    const char* what;
    std::function<orlBool()> write;
    int32_t result;
    uint32_t lastError;
  } cases[] = {
      {"out of range", [&] { return orlSettings_SetInteger(h, T("debandLevel").c_str(), 7); }, ORL_SET_OUT_OF_RANGE,
       ERROR_INVALID_DATA},
      {"text not allowed", [&] { return orlSettings_SetString(h, T("deblockQuality").c_str(), T("max").c_str()); },
       ORL_SET_OUT_OF_RANGE, ERROR_INVALID_DATA},
      {"wrong kind", [&] { return orlSettings_SetInteger(h, T("deblockQuality").c_str(), 1); }, ORL_SET_WRONG_KIND,
       ERROR_INVALID_DATATYPE},
      {"not found", [&] { return orlSettings_SetBoolean(h, T("processing\\nothing").c_str(), ORL_TRUE); },
       ORL_SET_NOT_FOUND, ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetLastError(0);
    EXPECT_FALSE(c.write());
    EXPECT_EQ(orlSettings_GetSetResult(h), c.result);
    // GetSetResult has run since the write, so this also requires that query to leave the last
    // error as it was.
    EXPECT_EQ(GetLastError(), c.lastError);
  }
  // Four refused writes must not have caused a save; the file first appears with the accepted
  // write that follows.
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
  ASSERT_TRUE(orlSettings_SetInteger(h, T("debandLevel").c_str(), 1));
  EXPECT_EQ(orlSettings_GetSetResult(h), ORL_SET_DONE);
  int32_t state = orlSettings_GetStoreState(h);
  EXPECT_TRUE(state & ORL_STORE_SAVED);
  EXPECT_TRUE(state & ORL_STORE_FILE_WRITTEN);
  EXPECT_TRUE(state & ORL_STORE_REGISTRY_WRITTEN);
  EXPECT_TRUE(std::filesystem::exists(SettingsFile()));
}

TEST_F(SetResultTest, ASaveThatMissesTheFileIsNotWritable) {
  // The settings file's folder is a plain file, so the settings file cannot be written.
  WriteFileBytes(dir_.path() / "plain", "x");
  Handle h(PathText(dir_.path() / "plain" / "settings.bin"));
  ASSERT_TRUE(orlSettings_SetInteger(h, T("debandLevel").c_str(), 1));
  // The write itself returned true. Only this code and the clear file bit below tell that the
  // change did not reach the file, while ORL_STORE_SAVED is set all the same.
  EXPECT_EQ(orlSettings_GetSetResult(h), ORL_SET_NOT_WRITABLE);
  int32_t state = orlSettings_GetStoreState(h);
  EXPECT_TRUE(state & ORL_STORE_SAVED);
  EXPECT_FALSE(state & ORL_STORE_FILE_WRITTEN);
}

TEST_F(SetResultTest, StoreStateTellsWhereTheSettingsCameFromAndWhatWasKeptAside) {
  {
    Handle fresh(SettingsFileText());
    // With neither a file nor registry copies to load, no bit is set.
    EXPECT_EQ(orlSettings_GetStoreState(fresh), 0);
    ASSERT_TRUE(orlSettings_SetInteger(fresh, T("debandLevel").c_str(), 2));
  }
  // The save above also wrote the registry, so those copies go first; the exact comparison below
  // then allows the file as the one source.
  ClearRegistryCopies();
  {
    Handle fromFile(SettingsFileText());
    EXPECT_EQ(orlSettings_GetStoreState(fromFile), ORL_STORE_FILE_LOADED);
  }
  ClearRegistryCopies();
  WriteFileBytes(SettingsFile(), "not settings at all");
  Handle h(SettingsFileText());
  // Loading only notes that the file is unreadable. The kept-aside bit is looked for after the
  // next save, which puts a new file in its place and leaves the old bytes under the ".unreadable"
  // name.
  EXPECT_EQ(orlSettings_GetStoreState(h), ORL_STORE_FILE_UNREADABLE);
  ASSERT_TRUE(orlSettings_SetInteger(h, T("debandLevel").c_str(), 1));
  int32_t state = orlSettings_GetStoreState(h);
  EXPECT_TRUE(state & ORL_STORE_FILE_KEPT_ASIDE);
  EXPECT_TRUE(state & ORL_STORE_FILE_WRITTEN);
  Bytes kept;
  ASSERT_TRUE(ReadFileBytes(dir_.path() / "settings.bin.unreadable", &kept));
  EXPECT_EQ(kept, "not settings at all");
}

// ---- Several changes, one save.

using UpdateTest = StoreTest;

// Updates nest: two begins need two ends, and only the end that closes the outer one saves and
// returns true. Two changed values therefore raise the revision by one, not two.
TEST_F(UpdateTest, ChangesInsideAnUpdateSaveOnceAtItsEnd) {
  Handle h(SettingsFileText());
  int64_t start = Revision(h);
  EXPECT_FALSE(orlSettings_EndUpdate(h));  // none open
  ASSERT_TRUE(orlSettings_BeginUpdate(h));
  ASSERT_TRUE(orlSettings_BeginUpdate(h));
  ASSERT_TRUE(orlSettings_SetInteger(h, T("debandLevel").c_str(), 2));
  ASSERT_TRUE(orlSettings_SetString(h, T("deblockQuality").c_str(), T("high").c_str()));
  // Inside an update this means that the tree accepted the value; no file exists yet.
  EXPECT_EQ(orlSettings_GetSetResult(h), ORL_SET_DONE);
  EXPECT_FALSE(orlSettings_EndUpdate(h));  // the inner one: nothing saved yet
  EXPECT_EQ(Revision(h), start);
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
  EXPECT_TRUE(orlSettings_EndUpdate(h));
  EXPECT_EQ(Revision(h), start + 1);
  Bytes stored;
  ASSERT_TRUE(ReadFileBytes(SettingsFile(), &stored));
  // The revision inside the stored blob must be the one the handle reports.
  EXPECT_EQ(RevisionOf(stored), start + 1);
  // An update without a change saves nothing.
  ASSERT_TRUE(orlSettings_BeginUpdate(h));
  EXPECT_FALSE(orlSettings_EndUpdate(h));
  EXPECT_EQ(Revision(h), start + 1);
}

TEST_F(UpdateTest, AnUpdateNeverEndedStoresNothing) {
  {
    Handle h(SettingsFileText());
    ASSERT_TRUE(orlSettings_SetInteger(h, T("debandLevel").c_str(), 1));
  }
  Bytes before;
  ASSERT_TRUE(ReadFileBytes(SettingsFile(), &before));
  {
    Handle h(SettingsFileText());
    ASSERT_TRUE(orlSettings_BeginUpdate(h));
    // Accepted by this handle's tree, but the handle closes with the update still open, so the 2
    // goes with it.
    ASSERT_TRUE(orlSettings_SetInteger(h, T("debandLevel").c_str(), 2));
  }
  Bytes after;
  ASSERT_TRUE(ReadFileBytes(SettingsFile(), &after));
  EXPECT_EQ(after, before);
  // A fresh load must find 1 as well, wherever it takes the settings from, which covers more than
  // the comparison of file bytes.
  Handle h(SettingsFileText());
  int32_t n = -1;
  ASSERT_TRUE(orlSettings_GetInteger(h, T("debandLevel").c_str(), &n));
  EXPECT_EQ(n, 1);
}

}  // namespace
}  // namespace orltest
