// Settings backups in service slots and in files, on live handles.
#include <gtest/gtest.h>

#include "orlSettings.h"
#include "services/base64.h"
#include "tests/services/service_test_support.h"

namespace orl {
namespace {

namespace fs = std::filesystem;

// The one integer the backup tests change. Its default is 0, so the values 1 and 2 show that a
// change or a restore took effect.
const char16_t kLevel[] = u"processing\\artifactRemoval\\debandLevel";

// Reads the revision from bytes 8 to 15 of a settings blob, low byte first: 02 followed by seven
// zero bytes gives 2. A missing file or a blob shorter than 16 bytes gives -1.
int64_t RevisionOf(const std::optional<std::string>& blob) {
  if (!blob || blob->size() < 16) return -1;
  int64_t r = 0;
  for (int i = 0; i < 8; ++i) r |= int64_t(uint8_t((*blob)[8 + i])) << (8 * i);
  return r;
}

// Each test works on a live handle whose settings file, web service and configuration belong to
// that test alone. env is declared before service, so it is built first and destroyed last.
// TearDown closes the handle while both still exist.
class Backup : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only this test's settings file: no registry copy from an earlier test.
    Env::Default()->RegRemoveValue(RegistryHive::CurrentUser, u"Software\\Kelbrin\\Orlenta", u"Settings");
    service = testing::StartWebService(fakes::FakeWebService::Scheme::Digest);
    env.UseService(*service);
    settingsFile = env.Root() / "settings.bin";
    // The u16string temporary lives only until this statement ends, so the pointer is good for the
    // call and no longer.
    handle = orlSettings_Init(reinterpret_cast<const orlChar*>(settingsFile.u16string().c_str()), nullptr, nullptr);
    // A failure here skips the test body, but TearDown still runs and then passes a null handle to
    // orlSettings_Final.
    ASSERT_NE(handle, nullptr);
  }
  void TearDown() override { orlSettings_Final(&handle); }

  // Starts from -1, because a failed read that left 0 would look like the default level.
  int32_t Level() {
    int32_t v = -1;
    EXPECT_TRUE(orlSettings_GetInteger(handle, reinterpret_cast<const orlChar*>(kLevel), &v));
    return v;
  }
  // ASSERT_TRUE leaves only this helper when it fails; the calling test goes on with the old
  // level.
  void SetLevel(int32_t v) {
    ASSERT_TRUE(orlSettings_SetInteger(handle, reinterpret_cast<const orlChar*>(kLevel), v));
  }
  int64_t Revision() {
    int64_t r = -1;
    orlSettings_GetRevision(handle, &r);
    return r;
  }
  // The export hands over a buffer that the caller must free, so the bytes are copied first. The
  // copy takes the explicit size because the blob contains NUL bytes.
  Bytes Exported() {
    void* data = nullptr;
    int32_t size = 0;
    EXPECT_TRUE(orlSettings_Export(handle, &data, &size));
    Bytes b(static_cast<char*>(data), size_t(size));
    FreeCallerMemory(data);
    return b;
  }
  // The revision on disk, as opposed to Revision(), which asks the handle. The two can differ
  // after a slot restore.
  int64_t StoredRevision() { return RevisionOf(testing::ReadFile(settingsFile)); }

  testing::ServiceEnv env;
  std::unique_ptr<fakes::FakeWebService> service;
  fs::path settingsFile;
  orlHandle handle = nullptr;
};

// A nonzero fifth argument stores (-1 here, 1 in other tests) and 0 restores. The blob is exported
// before the store, so the comparison also shows that storing does not alter the settings.
TEST_F(Backup, NamedSlotHoldsDateNameAndTheExportedBlob) {
  SetLevel(2);
  Bytes blob = Exported();
  ASSERT_TRUE(orlSettings_CheckProfile6(handle, "SN-9", 3, "before update", -1, nullptr));
  fakes::ServiceRequest r = testing::LastRequest(*service);
  EXPECT_EQ(r.path, "tarnDb/setSettings.php");
  EXPECT_EQ(testing::FieldOf(r, "serialNumber"), "SN-9");
  EXPECT_EQ(testing::FieldOf(r, "slotIndex"), "3");
  Bytes content;
  ASSERT_TRUE(Base64Decode(service->Slot("SN-9", 3), &content));
  // The date is 10 characters from the fixed clock and the name 13, so with the NUL the blob
  // starts at offset 24. The NUL is what lets a restore find the end of the name.
  EXPECT_EQ(content, "2024-02-29" + std::string("before update") + '\0' + blob);
}

TEST_F(Backup, StoreWithoutNameEmptiesTheSlot) {
  service->SetSlot("SN", 1, "c29tZXRoaW5n");
  // The cast gives both list elements the type const char*; a bare nullptr beside "" would leave
  // the loop without a common type.
  for (const char* name : {static_cast<const char*>(nullptr), ""}) {
    ASSERT_TRUE(orlSettings_CheckProfile6(handle, "SN", 1, name, 1, nullptr));
    EXPECT_EQ(testing::FieldOf(testing::LastRequest(*service), "settings"), "<not sent>");
    EXPECT_EQ(service->Slot("SN", 1), "");
  }
  // The store depends on what the service answers, so a completed exchange with another answer
  // still counts as a failure.
  service->SetFixedAnswer("tarnDb/setSettings.php", "failure");
  EXPECT_FALSE(orlSettings_CheckProfile6(handle, "SN", 1, "x", 1, nullptr));
}

// The import first saves under the next revision (before + 1), then the live handle goes back to
// the revision held in the backup. That is why memory and disk are expected to disagree at the
// end.
TEST_F(Backup, RestoredSlotStripsDateAndNameAndTakesTheBackupsRevision) {
  SetLevel(2);
  int64_t backupRevision = Revision();
  ASSERT_TRUE(orlSettings_CheckProfile6(handle, "SN", 0, "name with spaces", 1, nullptr));
  SetLevel(1);
  SetLevel(0);
  int64_t before = Revision();
  ASSERT_TRUE(orlSettings_CheckProfile6(handle, "SN", 0, nullptr, 0, nullptr));
  EXPECT_EQ(Level(), 2);
  EXPECT_EQ(Revision(), backupRevision);
  EXPECT_EQ(StoredRevision(), before + 1);  // what the import saved
  EXPECT_EQ(testing::FieldOf(testing::LastRequest(*service), "slotIndex"), "0");
}

// The level is set to 1 rather than left at 0, so that a failed restore which fell back to
// defaults would be noticed.
TEST_F(Backup, SlotThatIsNoBackupChangesNothing) {
  SetLevel(1);
  int64_t revision = Revision();
  Bytes blob = Exported();
  // The contents fail at successive stages: decoding, date, name, blob. The explicit length 12
  // keeps the NUL after the one-letter name (10 + 1 + 1), and 15 blob bytes are one short of the
  // 16 that hold the revision.
  struct Case {
    const char* what;
    std::string content;
  } cases[] = {
      {"empty slot", ""},
      {"no NUL after the name", Base64Encode("2024-01-01name only")},
      {"not base64", "2024-01-01*"},
      {"shorter than the date", Base64Encode("2024")},
      {"not a settings blob", Base64Encode(std::string("2024-01-01n\0", 12) + "garbage")},
      {"truncated blob", Base64Encode(std::string("2024-01-01n\0", 12) + blob.substr(0, 15))},
  };
  for (const Case& c : cases) {
    service->SetSlot("SN", 5, c.content);
    EXPECT_FALSE(orlSettings_CheckProfile6(handle, "SN", 5, nullptr, 0, nullptr)) << c.what;
    EXPECT_EQ(Level(), 1) << c.what;
    EXPECT_EQ(Revision(), revision) << c.what;
  }
}

TEST_F(Backup, SlotMinusOneResetsToDefaultsStoredAsRevisionTwo) {
  SetLevel(2);
  SetLevel(1);
  // Without this the later check for revision 2 could pass although the reset had done nothing.
  ASSERT_GT(Revision(), 2);
  int requests = int(service->Requests().size());
  ASSERT_TRUE(orlSettings_CheckProfile6(handle, "SN", -1, nullptr, 0, nullptr));
  EXPECT_EQ(Level(), 0);  // the catalogue default
  EXPECT_EQ(Revision(), 2);
  EXPECT_EQ(StoredRevision(), 2);
  EXPECT_EQ(int(service->Requests().size()), requests);  // no request for a reset

  // The same tree as a handle that starts from nothing.
  Env::Default()->RegRemoveValue(RegistryHive::CurrentUser, u"Software\\Kelbrin\\Orlenta", u"Settings");
  orlHandle fresh = orlSettings_Init(nullptr, nullptr, nullptr);
  void* data = nullptr;
  int32_t size = 0;
  ASSERT_TRUE(orlSettings_Export(fresh, &data, &size));
  Bytes defaults(static_cast<char*>(data), size_t(size));
  FreeCallerMemory(data);
  orlSettings_Final(&fresh);
  // The first 16 bytes include the revision, which may differ between the two handles; everything
  // after them must be identical.
  EXPECT_EQ(Exported().substr(16), defaults.substr(16));
}

// Unlike a slot restore, loading a file leaves handle and disk on the same revision, one above the
// file's. The third argument is 1 to store and 0 to load.
TEST_F(Backup, FileRoundTripTakesTheFilesRevisionAndSaves) {
  SetLevel(2);
  int64_t fileRevision = Revision();
  std::string backup = WideToAnsi(WideString((env.Root() / "backup.ocfg").u16string()));
  ASSERT_TRUE(orlSettings_CheckProfile8(handle, backup.c_str(), 1, nullptr));
  // A backup file is the bare exported blob, without the date and name that a slot carries in
  // front.
  EXPECT_EQ(testing::ReadFile(env.Root() / "backup.ocfg"), Exported());
  // Moves both level and revision away from the backup, so the load has something to undo.
  SetLevel(0);
  SetLevel(1);
  ASSERT_TRUE(orlSettings_CheckProfile8(handle, backup.c_str(), 0, nullptr));
  EXPECT_EQ(Level(), 2);
  EXPECT_EQ(Revision(), fileRevision + 1);
  EXPECT_EQ(StoredRevision(), fileRevision + 1);
}

TEST_F(Backup, FileThatIsNoBackupChangesNothing) {
  SetLevel(1);
  int64_t revision = Revision();
  Bytes blob = Exported();
  fs::path file = env.Root() / "bad.ocfg";
  std::string name = WideToAnsi(WideString(file.u16string()));
  // The contents are plain text, a blob cut inside its first 16 bytes, one cut after them, and a
  // full-length blob with only its first eight bytes replaced. The last shows that a plausible
  // length is not enough.
  for (const std::string& content : {std::string("not settings at all"), blob.substr(0, 15), blob.substr(0, 40),
                                     std::string("ocfg\x02\0\0\0", 8) + blob.substr(8)}) {
    testing::WriteFile(file, content);
    EXPECT_FALSE(orlSettings_CheckProfile8(handle, name.c_str(), 0, nullptr)) << content.size();
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(Revision(), revision);
  }
  // The same path is tried again without a file, then a null name; both must give false.
  fs::remove(file);
  EXPECT_FALSE(orlSettings_CheckProfile8(handle, name.c_str(), 0, nullptr));
  EXPECT_FALSE(orlSettings_CheckProfile8(handle, nullptr, 0, nullptr));
}

// A disk that refuses writes.
class FullDiskEnv : public testing::ServiceEnv {
 public:
  // Refuses only paths containing "backup", so the library's other writes still go through.
  bool WriteFileAtomic(const WideString& path, const Bytes& data) override {
    if (path.find(u"backup") != WideString::npos) return false;
    return ServiceEnv::WriteFileAtomic(path, data);
  }
};

TEST(BackupFile, StoreThatCannotBeWrittenReportsFalseAndKeepsTheOldBackup) {
  FullDiskEnv env;
  Env::Default()->RegRemoveValue(RegistryHive::CurrentUser, u"Software\\Kelbrin\\Orlenta", u"Settings");
  orlHandle h = orlSettings_Init(nullptr, nullptr, nullptr);
  fs::path file = env.Root() / "backup.ocfg";
  testing::WriteFile(file, "the old backup");
  std::string name = WideToAnsi(WideString(file.u16string()));
  EXPECT_FALSE(orlSettings_CheckProfile8(h, name.c_str(), 1, nullptr));
  EXPECT_EQ(testing::ReadFile(file), "the old backup");
  // A folder that does not exist.
  std::string missing = WideToAnsi(WideString((env.Root() / "no" / "such" / "x.ocfg").u16string()));
  // Nothing in no/such/x.ocfg matches the refusal above. This store fails because it does not
  // create missing folders.
  EXPECT_FALSE(orlSettings_CheckProfile8(h, missing.c_str(), 1, nullptr));
  orlSettings_Final(&h);
}

// The service is running and configured, so an empty request list shows that the handle is checked
// before anything is sent, for storing and restoring alike.
TEST(BackupExports, NullHandleGivesFalseWithoutARequest) {
  testing::ServiceEnv env;
  auto service = testing::StartWebService(fakes::FakeWebService::Scheme::Basic);
  env.UseService(*service);
  EXPECT_FALSE(orlSettings_CheckProfile6(nullptr, "SN", 1, "n", 1, nullptr));
  EXPECT_FALSE(orlSettings_CheckProfile6(nullptr, "SN", 1, nullptr, 0, nullptr));
  EXPECT_FALSE(orlSettings_CheckProfile8(nullptr, "x", 1, nullptr));
  EXPECT_TRUE(service->Requests().empty());
}

}  // namespace
}  // namespace orl
