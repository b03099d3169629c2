// The history of revisions through the public header: what saves keep, the bounds, the
// blobs handed out, restores, and files in the history folder that are no revision.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "api_test_support.h"

namespace orltest {
namespace {

const char kContentType[] = "processing\\deinterlacing\\contentType";

std::vector<orlRevisionInfo> Kept(orlHandle h) {
  std::vector<orlRevisionInfo> out(128);
  int32_t count = static_cast<int32_t>(out.size());
  EXPECT_TRUE(orlSettings_EnumRevisions(h, out.data(), &count));
  out.resize(static_cast<size_t>(count));
  return out;
}

std::vector<int64_t> KeptNumbers(orlHandle h) {
  std::vector<int64_t> n;
  for (const orlRevisionInfo& r : Kept(h)) n.push_back(r.revision);
  return n;
}

Bytes RevisionBlob(orlHandle h, int64_t revision) {
  void* data = nullptr;
  int32_t size = -1;
  if (!orlSettings_GetRevisionBlob(h, revision, &data, &size)) {
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0);
    return "<none>";
  }
  Bytes b(static_cast<const char*>(data), static_cast<size_t>(size));
  LocalFree(data);
  return b;
}

void SetContentType(orlHandle h, const std::string& text) {
  ASSERT_TRUE(orlSettings_SetString(h, T(kContentType).c_str(), T(text).c_str()));
}

int64_t NowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void SetBound(const char16_t* name, uint32_t value) {
  Bytes dword;
  PutI32(&dword, static_cast<int32_t>(value));
  ASSERT_TRUE(orl::Env::Default()->RegWriteValue(orl::RegistryHive::CurrentUser, kKey, name,
                                                 orl::RegistryType::DWord, dword));
}

class HistoryTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ClearBounds();
  }
  void TearDown() override {
    ClearBounds();
    StoreTest::TearDown();
  }
  static void ClearBounds() {
    RemoveRegistryValue(u"HistoryRevisions");
    RemoveRegistryValue(u"HistoryKiB");
  }
  std::filesystem::path HistoryFolder() const { return SettingsFile().string() + ".history"; }
};

TEST_F(HistoryTest, SavesKeepTheReplacedRevisionsForEveryHandleNewestFirst) {
  const int64_t before = NowMillis();
  std::vector<Bytes> saved;  // the settings file after each save
  {
    Handle h(SettingsFileText());
    for (const char* v : {"film", "video", "auto"}) {
      SetContentType(h, v);
      Bytes file;
      ASSERT_TRUE(ReadFileBytes(SettingsFile(), &file));
      saved.push_back(file);
    }
    ASSERT_EQ(Revision(h), 4);
  }
  // Revision 2 was the first file; 2 and 3 were replaced, 4 is the settings file.
  Handle other(SettingsFileText());
  std::vector<orlRevisionInfo> kept = Kept(other);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].revision, 3);
  EXPECT_EQ(kept[1].revision, 2);
  for (const orlRevisionInfo& r : kept) {
    EXPECT_GE(r.savedAt, before - 2000);
    EXPECT_LE(r.savedAt, NowMillis() + 2000);
  }
  EXPECT_LE(kept[1].savedAt, kept[0].savedAt);
  // Each kept blob is the file as that save wrote it.
  EXPECT_EQ(RevisionBlob(other, 2), saved[0]);
  EXPECT_EQ(RevisionBlob(other, 3), saved[1]);
  SetLastError(0);
  EXPECT_EQ(RevisionBlob(other, 4), "<none>");  // the current revision is the settings file
  EXPECT_EQ(GetLastError(), 2u);
  EXPECT_TRUE(std::filesystem::is_directory(HistoryFolder()));
}

TEST_F(HistoryTest, EnumerationReportsTheNeededCount) {
  Handle h(SettingsFileText());
  for (const char* v : {"film", "video", "auto", "film"}) SetContentType(h, v);
  int32_t count = 0;
  EXPECT_TRUE(orlSettings_EnumRevisions(h, nullptr, &count) == ORL_FALSE);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(GetLastError(), 234u);
  orlRevisionInfo two[2] = {};
  count = 2;
  EXPECT_FALSE(orlSettings_EnumRevisions(h, two, &count));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(two[0].revision, 4);
  EXPECT_EQ(two[1].revision, 3);
  EXPECT_FALSE(orlSettings_EnumRevisions(h, two, nullptr));
  EXPECT_FALSE(orlSettings_EnumRevisions(nullptr, two, &count));
}

TEST_F(HistoryTest, RestoreBringsAValueBackAsANewRevisionThatCanBeUndone) {
  Handle h(SettingsFileText());
  SetContentType(h, "film");   // 2
  SetContentType(h, "video");  // 3
  SetContentType(h, "auto");   // 4
  ASSERT_TRUE(orlSettings_RestoreRevision(h, 2));
  EXPECT_EQ(GetString(h, kContentType), "film");
  EXPECT_EQ(Revision(h), 5);
  Bytes file;
  ASSERT_TRUE(ReadFileBytes(SettingsFile(), &file));
  EXPECT_EQ(RevisionOf(file), 5);
  EXPECT_EQ(KeptNumbers(h), (std::vector<int64_t>{4, 3, 2}));
  {
    Handle reloaded(SettingsFileText());
    EXPECT_EQ(GetString(reloaded, kContentType), "film");
  }
  // The restore replaced revision 4, which brings "auto" back in turn.
  ASSERT_TRUE(orlSettings_RestoreRevision(h, 4));
  EXPECT_EQ(GetString(h, kContentType), "auto");
  EXPECT_EQ(Revision(h), 6);

  SetLastError(0);
  EXPECT_FALSE(orlSettings_RestoreRevision(h, 99));
  EXPECT_EQ(GetLastError(), 2u);
  EXPECT_EQ(Revision(h), 6);
}

TEST_F(HistoryTest, BothBoundsHoldAfterManySaves) {
  Handle probe;
  const size_t blobSize = ExportBlob(probe).size();
  ASSERT_GT(blobSize, 16u);
  struct Case {
    const char* what;
    uint32_t revisions, kib;
    size_t expected;
  };
  const Case cases[] = {
      {"count", 4, 32768, 4},
      // Three blobs and a half fit; the bytes are met before the count.
      {"bytes", 50, static_cast<uint32_t>((blobSize * 7 / 2 + 1023) / 1024), 3},
      {"off by count", 0, 32768, 0},
      {"off by bytes", 50, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(HistoryFolder());
    std::filesystem::remove(SettingsFile());
    SetBound(u"HistoryRevisions", c.revisions);
    SetBound(u"HistoryKiB", c.kib);
    Handle h(SettingsFileText());
    for (int i = 0; i < 12; ++i) SetContentType(h, i % 2 ? "film" : "video");
    const int64_t current = Revision(h);
    std::vector<int64_t> kept = KeptNumbers(h);
    ASSERT_EQ(kept.size(), c.expected);
    // The newest revisions before the current one, in a row.
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], current - 1 - static_cast<int64_t>(i));
    uint64_t bytes = 0;
    if (std::filesystem::exists(HistoryFolder())) {
      for (const auto& e : std::filesystem::directory_iterator(HistoryFolder())) bytes += e.file_size();
    }
    EXPECT_LE(bytes, uint64_t{c.kib} * 1024);
    EXPECT_EQ(std::filesystem::exists(HistoryFolder()), c.expected > 0);
  }
}

TEST_F(HistoryTest, NothingIsKeptWithoutASettingsFile) {
  Handle h;
  SetContentType(h, "film");
  SetContentType(h, "video");
  EXPECT_TRUE(KeptNumbers(h).empty());
  EXPECT_EQ(RevisionBlob(h, 2), "<none>");
  EXPECT_FALSE(orlSettings_RestoreRevision(h, 2));
  EXPECT_EQ(GetString(h, kContentType), "video");
}

TEST_F(HistoryTest, FilesThatAreNoRevisionAreIgnored) {
  Handle h(SettingsFileText());
  SetContentType(h, "film");   // 2
  SetContentType(h, "video");  // 3, keeps 2
  const Bytes two = RevisionBlob(h, 2);
  const std::filesystem::path folder = HistoryFolder();
  WriteFileBytes(folder / "notes.txt", two);
  WriteFileBytes(folder / "07.ocfg", WithRevision(two, 7));        // not the name's canonical form
  WriteFileBytes(folder / "8.ocfg", WithRevision(two, 5));         // its header names another revision
  WriteFileBytes(folder / "9.ocfg", "ocfg\x02\x00\x00\x00 garbage");  // no settings blob
  WriteFileBytes(folder / "10.ocfg", BlobOf(10, "not a tree record"));
  std::filesystem::create_directory(folder / "11.ocfg");
  std::error_code ec;
  std::filesystem::create_symlink(SettingsFile(), folder / "12.ocfg", ec);  // where the system allows it

  // A crafted blob with a valid header is listed, but no restore loads it unchecked.
  EXPECT_EQ(KeptNumbers(h), (std::vector<int64_t>{10, 2}));
  for (int64_t r : {7, 8, 9, 11, 12}) {
    SCOPED_TRACE(r);
    EXPECT_EQ(RevisionBlob(h, r), "<none>");
    EXPECT_FALSE(orlSettings_RestoreRevision(h, r));
  }
  EXPECT_FALSE(orlSettings_RestoreRevision(h, 10));
  EXPECT_EQ(Revision(h), 3);
  EXPECT_EQ(GetString(h, kContentType), "video");
  ASSERT_TRUE(orlSettings_RestoreRevision(h, 2));
  EXPECT_EQ(GetString(h, kContentType), "film");
  // The save that pruned left the foreign names alone.
  EXPECT_TRUE(std::filesystem::exists(folder / "notes.txt"));
  EXPECT_TRUE(std::filesystem::exists(folder / "07.ocfg"));
}

}  // namespace
}  // namespace orltest
