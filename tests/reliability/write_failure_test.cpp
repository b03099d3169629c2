// Saves that fail on the way to the disk, injected through the platform wrapper: a full
// disk, a copy torn by a short write, a rename that fails, a copy that cannot be read.
//
// A save never fails visibly: the change is kept in memory with its new revision, and
// the stored copies are each either the old blob or the new one, readable as a whole,
// or, where the writer tore one, the other copy still gives a complete tree. A new
// handle therefore finds the old or the new settings, never the defaults.
#include <gtest/gtest.h>

#include "platform/env_wrapper.h"
#include "tests/reliability/reliability_support.h"

namespace orl::reliability {
namespace {

using orltest::ExportBlob;
using orltest::Handle;
using orltest::PathText;
using orltest::ReadFileBytes;
using orltest::ReadRegistryValue;
using orltest::Revision;
using orltest::RevisionOf;

enum class Fault { None, DiskFull, Torn };

const char* Name(Fault f) { return f == Fault::None ? "none" : f == Fault::DiskFull ? "disk full" : "torn"; }

// Fails the writes of the settings file and of the registry copy as told. A torn write
// leaves the first half of the blob in place, as a writer without atomic replacement
// would after a short write; a full disk writes nothing.
class FaultyEnv : public EnvWrapper {
 public:
  WideString file;
  Fault fileFault = Fault::None;
  Fault registryFault = Fault::None;
  bool failRename = false;
  bool failReadOfFile = false;
  int fileWrites = 0, registryWrites = 0, renames = 0;

  bool WriteFileAtomic(const WideString& path, const Bytes& data) override {
    if (path != file) return EnvWrapper::WriteFileAtomic(path, data);
    ++fileWrites;
    if (fileFault == Fault::DiskFull) return false;
    if (fileFault == Fault::Torn) {
      EnvWrapper::WriteFileAtomic(path, data.substr(0, data.size() / 2));
      return false;
    }
    return EnvWrapper::WriteFileAtomic(path, data);
  }
  bool RegWriteValue(RegistryHive hive, const WideString& key, const WideString& name, RegistryType type,
                     const Bytes& data) override {
    if (name != u"Settings") return EnvWrapper::RegWriteValue(hive, key, name, type, data);
    ++registryWrites;
    if (registryFault == Fault::DiskFull) return false;
    if (registryFault == Fault::Torn) {
      EnvWrapper::RegWriteValue(hive, key, name, type, data.substr(0, data.size() / 2));
      return false;
    }
    return EnvWrapper::RegWriteValue(hive, key, name, type, data);
  }
  bool RenameFile(const WideString& from, const WideString& to) override {
    ++renames;
    return failRename ? false : EnvWrapper::RenameFile(from, to);
  }
  bool ReadFile(const WideString& path, Bytes* out, size_t maxBytes = SIZE_MAX) override {
    if (failReadOfFile && path == file) return false;
    return EnvWrapper::ReadFile(path, out, maxBytes);
  }
};

const char* const kPath = kFreeTexts[0];

class WriteFailureTest : public orltest::StoreTest {
 protected:
  // Both copies hold revision 5 with the text "before".
  void SetUp() override {
    StoreTest::SetUp();
    Handle h;
    ASSERT_TRUE(orlSettings_SetString(h, T(kPath).c_str(), T("before").c_str()));
    Bytes blob = orltest::WithRevision(ExportBlob(h), 5);
    orltest::WriteFileBytes(SettingsFile(), blob);
    orltest::WriteRegistryValue(u"Settings", blob);
    env_.file = SettingsFile().u16string();
  }

  // The revision of a stored copy whose blob rebuilds into a complete tree; -1 otherwise.
  static int64_t UsableRevision(const Bytes& blob) {
    Handle probe;
    if (!orlSettings_Import(probe, blob.data(), static_cast<int32_t>(blob.size()))) return -1;
    return orlSettings_PathExists(probe, T("config\\keys").c_str()) ? RevisionOf(blob) : -1;
  }
  int64_t FileRevision() const {
    Bytes b;
    return ReadFileBytes(SettingsFile(), &b) ? UsableRevision(b) : -1;
  }
  static int64_t RegistryRevision() {
    Bytes b;
    return ReadRegistryValue(u"Settings", &b) ? UsableRevision(b) : -1;
  }

  FaultyEnv env_;
};

TEST_F(WriteFailureTest, AFailedSaveKeepsTheChangeInMemoryAndAWholeCopyOnDisk) {
  struct Case {
    Fault file, registry;
    int64_t fileAfter, registryAfter;  // -1: the copy is torn
    int64_t reloaded;                  // what a new handle loads
  } cases[] = {
      {Fault::None, Fault::DiskFull, 6, 5, 6},  {Fault::None, Fault::Torn, 6, -1, 6},
      {Fault::DiskFull, Fault::None, 5, 6, 6},  {Fault::Torn, Fault::None, -1, 6, 6},
      {Fault::DiskFull, Fault::DiskFull, 5, 5, 5}, {Fault::DiskFull, Fault::Torn, 5, -1, 5},
      {Fault::Torn, Fault::DiskFull, -1, 5, 5},
      // Both copies torn in one save cannot happen with the platform's atomic
      // replacement; one torn copy at a time is what a writer without it could leave.
  };
  const Bytes good = [&] {
    Bytes b;
    ReadFileBytes(SettingsFile(), &b);
    return b;
  }();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("file ") + Name(c.file) + ", registry " + Name(c.registry));
    orltest::WriteFileBytes(SettingsFile(), good);
    orltest::WriteRegistryValue(u"Settings", good);
    {
      Handle h(SettingsFileText());
      ASSERT_EQ(Revision(h), 5);
      env_.fileFault = c.file;
      env_.registryFault = c.registry;
      {
        ScopedEnv scoped(&env_);
        // The save reports nothing: the change stands, with its revision.
        EXPECT_TRUE(orlSettings_SetString(h, T(kPath).c_str(), T("after").c_str()));
        EXPECT_EQ(Revision(h), 6);
        EXPECT_EQ(ReadText(h, kPath), "after");
      }
      EXPECT_EQ(FileRevision(), c.fileAfter);
      EXPECT_EQ(RegistryRevision(), c.registryAfter);
      {
        Handle reloaded(SettingsFileText());
        EXPECT_EQ(Revision(reloaded), c.reloaded);
        EXPECT_EQ(ReadText(reloaded, kPath), c.reloaded == 6 ? "after" : "before");
      }
      // Once the disk works again the next save stores the whole tree held in memory.
      EXPECT_TRUE(orlSettings_SetString(h, T(kPath).c_str(), T("again").c_str()));
      EXPECT_EQ(FileRevision(), 7);
      EXPECT_EQ(RegistryRevision(), 7);
    }
    Handle reloaded(SettingsFileText());
    EXPECT_EQ(Revision(reloaded), 7);
    EXPECT_EQ(ReadText(reloaded, kPath), "again");
  }
}

TEST_F(WriteFailureTest, ATornCopyIsKeptAsideAndReplacedByTheNextSave) {
  env_.fileFault = Fault::Torn;
  {
    Handle h(SettingsFileText());
    ScopedEnv scoped(&env_);
    ASSERT_TRUE(orlSettings_SetString(h, T(kPath).c_str(), T("after").c_str()));
  }
  Bytes torn;
  ASSERT_TRUE(ReadFileBytes(SettingsFile(), &torn));
  ASSERT_EQ(UsableRevision(torn), -1);

  Handle h(SettingsFileText());
  EXPECT_EQ(Revision(h), 6);
  ASSERT_TRUE(orlSettings_SetString(h, T(kPath).c_str(), T("later").c_str()));
  Bytes aside;
  ASSERT_TRUE(ReadFileBytes(std::filesystem::path(SettingsFile()).concat(".unreadable"), &aside));
  EXPECT_EQ(aside, torn);
  EXPECT_EQ(FileRevision(), 7);
  EXPECT_EQ(RegistryRevision(), 7);
}

TEST_F(WriteFailureTest, AFailingRenameOfAnUnreadableCopyStillSaves) {
  // The file cannot be read at load, so the first save moves it aside; that rename
  // fails, and the save goes on to replace it.
  env_.failReadOfFile = true;
  env_.failRename = true;
  ScopedEnv scoped(&env_);
  Handle h(SettingsFileText());
  EXPECT_EQ(Revision(h), 5);  // the registry copy
  env_.failReadOfFile = false;
  ASSERT_TRUE(orlSettings_SetString(h, T(kPath).c_str(), T("after").c_str()));
  EXPECT_EQ(env_.renames, 1);
  EXPECT_EQ(env_.fileWrites, 1);
  EXPECT_EQ(env_.registryWrites, 1);
  EXPECT_EQ(FileRevision(), 6);
  EXPECT_EQ(RegistryRevision(), 6);
}

TEST_F(WriteFailureTest, RevisionsKeepCountingThroughFailuresAndTheNextSaveStoresTheLatest) {
  env_.fileFault = Fault::DiskFull;
  env_.registryFault = Fault::DiskFull;
  Handle h(SettingsFileText());
  {
    ScopedEnv scoped(&env_);
    for (int i = 0; i < 5; ++i)
      ASSERT_TRUE(orlSettings_SetString(h, T(kPath).c_str(), T("v" + std::to_string(i)).c_str()));
    EXPECT_EQ(Revision(h), 10);
    EXPECT_EQ(env_.fileWrites, 5);
    EXPECT_EQ(env_.registryWrites, 5);
  }
  EXPECT_EQ(FileRevision(), 5);
  ASSERT_TRUE(orlSettings_SetString(h, T(kPath).c_str(), T("last").c_str()));
  EXPECT_EQ(FileRevision(), 11);
  EXPECT_EQ(RegistryRevision(), 11);
  Handle reloaded(SettingsFileText());
  EXPECT_EQ(ReadText(reloaded, kPath), "last");
}

}  // namespace
}  // namespace orl::reliability
