// Writing the stored copies: atomic replacement, the registry-only save of an
// unwritable folder, and keeping unreadable copies aside once.
#include <gtest/gtest.h>

#include "store/stored_copies.h"
#include "tests/store/store_test_support.h"

namespace orl {
namespace {

using storetest::ReadBytes;
using storetest::RecordingEnv;
using storetest::TempFolder;
using storetest::WriteBytes;

// Each test gets a new fixture, hence a new temporary folder, but the registry values belong to
// the current user and outlive the test. They are therefore cleared before the test as well as
// after it, so that neither an aborted run nor another suite that saves settings can leave a copy
// behind for ReadRegistryCopy to find.
class StoredCopiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clear();
    file_ = dir_.path() / "settings.bin";
  }
  void TearDown() override { Clear(); }
  static void Clear() {
    Env::Default()->RegRemoveValue(RegistryHive::CurrentUser, kSettingsKey, kSettingsValue);
    Env::Default()->RegRemoveValue(RegistryHive::CurrentUser, kSettingsKey, kUnreadableSettingsValue);
  }
  static Bytes Registry(const char16_t* name) {
    Bytes b;
    if (!Env::Default()->RegReadValue(RegistryHive::CurrentUser, kSettingsKey, name, &b, nullptr)) return "<none>";
    return b;
  }
  WideString File() const { return file_.u16string(); }
  // The suffix is appended to the whole name and does not replace the extension: settings.bin
  // becomes settings.bin.unreadable.
  std::filesystem::path Aside() const { return file_.string() + ".unreadable"; }

  TempFolder dir_;
  std::filesystem::path file_;
};

TEST_F(StoredCopiesTest, ReadsWhatIsThere) {
  EXPECT_FALSE(ReadFileCopy(File()).exists);
  EXPECT_FALSE(ReadFileCopy(WideString()).exists);
  EXPECT_FALSE(ReadFileCopy(dir_.Wide()).exists);  // a folder is no settings file
  EXPECT_FALSE(ReadRegistryCopy().exists);
  ASSERT_TRUE(WriteBytes(file_, "abc"));
  StoredCopy c = ReadFileCopy(File());
  EXPECT_TRUE(c.exists && c.read);
  EXPECT_EQ(c.bytes, "abc");
}

// A file longer than any blob is refused by its size (sparse here, so the test writes
// nothing); it counts as there but unreadable, and is moved aside by the next save.
TEST_F(StoredCopiesTest, ACopyPastTheBlobBoundIsNotRead) {
  WriteBytes(file_, "");
  // One byte past the bound is the smallest size that must be refused, so an off-by-one in the
  // size check shows here.
  std::filesystem::resize_file(file_, kMaxSettingsBlob + 1);
  StoredCopy c = ReadFileCopy(File());
  EXPECT_TRUE(c.exists);
  EXPECT_FALSE(c.read);
  EXPECT_TRUE(c.bytes.empty());
  if (Env::Default()->PathSeparator() == u'/') {
    // This device never reports an end of file, so a read that waited for one would not return.
    // The copy must come back as present but unread.
    StoredCopy device = ReadFileCopy(u"/dev/zero");
    EXPECT_TRUE(device.exists);
    EXPECT_FALSE(device.read);
  }
}

TEST_F(StoredCopiesTest, WritesBothPlacesAndKeepsUnreadableCopiesAsideOnce) {
  ASSERT_TRUE(WriteBytes(file_, "torn"));
  // Carries the noted copies from the load to the next save. WriteStoredCopies empties it once the
  // copies are kept, which is why the same object is passed to both saves below.
  UnreadableCopies pending;
  NoteUnreadableFile(ReadFileCopy(File()), &pending);
  StoredCopy reg;
  reg.exists = reg.read = true;
  reg.bytes = "newer format";
  NoteUnreadableRegistry(reg, &pending);

  WriteStoredCopies(File(), "blob 1", &pending);
  EXPECT_EQ(ReadBytes(file_), "blob 1");
  EXPECT_EQ(Registry(kSettingsValue), "blob 1");
  EXPECT_EQ(ReadBytes(Aside()), "torn");
  EXPECT_EQ(Registry(kUnreadableSettingsValue), "newer format");
  EXPECT_FALSE(pending.file || pending.registry);

  // By now both places hold "blob 1". With nothing pending, this save must replace it without
  // putting it aside, or the kept "torn" and "newer format" would be lost.
  WriteStoredCopies(File(), "blob 2", &pending);
  EXPECT_EQ(ReadBytes(Aside()), "torn");
  EXPECT_EQ(Registry(kUnreadableSettingsValue), "newer format");
  EXPECT_EQ(ReadBytes(file_), "blob 2");
}

TEST_F(StoredCopiesTest, NothingWorthKeepingIsNotedAside) {
  UnreadableCopies pending;
  NoteUnreadableFile(StoredCopy(), &pending);
  // Present and read, but with no bytes: there is nothing to keep, just as for a copy that does
  // not exist.
  StoredCopy empty;
  empty.exists = empty.read = true;
  NoteUnreadableFile(empty, &pending);
  NoteUnreadableRegistry(empty, &pending);
  EXPECT_FALSE(pending.file || pending.registry);
}

TEST_F(StoredCopiesTest, AFailedKeepAsideIsTriedAgainByTheNextSave) {
  RecordingEnv env;
  // Only the write of the kept copy fails; writes to the settings file and the registry still go
  // to the system.
  env.failingWrites.insert(Aside().u16string());
  ScopedEnv scoped(&env);
  UnreadableCopies pending;
  StoredCopy torn;
  torn.exists = torn.read = true;
  torn.bytes = "torn";
  NoteUnreadableFile(torn, &pending);

  WriteStoredCopies(File(), "blob 1", &pending);
  EXPECT_FALSE(std::filesystem::exists(Aside()));
  // The note survives the failed attempt, bytes included. "torn" was never written to the settings
  // file in this test, so the second save can only take it from here.
  EXPECT_TRUE(pending.file);
  env.failingWrites.clear();
  WriteStoredCopies(File(), "blob 2", &pending);
  EXPECT_EQ(ReadBytes(Aside()), "torn");  // the bytes read at load, not the overwritten file
  EXPECT_FALSE(pending.file);
}

TEST_F(StoredCopiesTest, AFileThatCouldNotBeReadIsMovedAside) {
  ASSERT_TRUE(WriteBytes(file_, "unreadable bytes"));
  UnreadableCopies pending;
  StoredCopy c;
  c.exists = true;  // present, but reading it failed
  // This copy carries no bytes, unlike the torn ones above. What ends up aside can only come from
  // the file itself, so it has to be moved before the new blob takes its place.
  NoteUnreadableFile(c, &pending);
  WriteStoredCopies(File(), "blob", &pending);
  EXPECT_EQ(ReadBytes(Aside()), "unreadable bytes");
  EXPECT_EQ(ReadBytes(file_), "blob");
}

TEST_F(StoredCopiesTest, AnUnwritableFolderDeletesTheFileAndSavesToTheRegistry) {
  ASSERT_TRUE(WriteBytes(file_, "old"));
  RecordingEnv env;
  WideString askedFolder;
  env.canWrite = [&](const WideString& folder) {
    askedFolder = folder;
    return false;
  };
  ScopedEnv scoped(&env);
  UnreadableCopies pending;
  WriteStoredCopies(File(), "blob", &pending);
  // The folder is asked for with its trailing separator, the form SettingsFolderOf returns.
  EXPECT_EQ(askedFolder, dir_.Wide() + Env::Default()->PathSeparator());
  EXPECT_FALSE(std::filesystem::exists(file_));
  EXPECT_EQ(Registry(kSettingsValue), "blob");
}

TEST(SettingsFolderOf, IsEverythingUpToTheLastSeparator) {
  char16_t sep = Env::Current()->PathSeparator();
  WideString s(1, sep);
  EXPECT_EQ(SettingsFolderOf(u"a" + s + u"b" + s + u"c.bin"), u"a" + s + u"b" + s);
  EXPECT_EQ(SettingsFolderOf(u"c.bin"), u"");
}

}  // namespace
}  // namespace orl
