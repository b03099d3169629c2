// The settings store through the public header: loading from the two stored copies,
// saving and revisions, typed access, enumeration, export and import.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "api_test_support.h"

namespace orltest {
namespace {

// Plants settings blobs in the two places a handle loads from, the settings file and the registry
// value "Settings", then opens handles and checks which values and revision they end up with. The
// revision ties the tests together: it decides which copy wins at load, rises with accepted writes
// and imports, and stays put when a call is refused. Load tests craft blobs by stamping a chosen
// revision on an export, while the merge tests build whole trees from folder specs. Output
// variables are often preset to odd values, so that an unwanted write to them shows up. The typed
// access and enumeration tests share one handle without a file name, which keeps its changes in
// memory.
const char kContentType[] = "processing\\deinterlacing\\contentType";
const char kDebandLevel[] = "processing\\artifactRemoval\\debandLevel";

// A blob whose tree holds contentType = text, made by a handle that saves nowhere.
Bytes BlobWithContentType(const std::string& text, int64_t revision) {
  // A handle without a file name still reads the registry copy, so a blob made while one is
  // planted starts from that tree. Only contentType is certain to be what the caller asked for.
  Handle h;
  // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and so do
  // not compile in a function that returns one.
  EXPECT_TRUE(orlSettings_SetString(h, T(kContentType).c_str(), T(text).c_str()));
  // The export carries the handle's own revision; stamping over it lets a test set up any ordering
  // of copies without making that many saves.
  return WithRevision(ExportBlob(h), revision);
}

// ---- Loading: which copy wins.

using LoadTest = StoreTest;

TEST_F(LoadTest, HigherRevisionWinsAndTheRegistryWinsTies) {
  struct Case {
    int64_t fileRevision, registryRevision;
    // The two copies hold different texts, so the text read back tells which one was loaded: at 7
    // against 7 it is the registry's "video", and only 8 against 7 gives the file's "film".
    const char* expected;
  } cases[] = {{7, 7, "video"}, {8, 7, "film"}, {6, 7, "video"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fileRevision) + " vs " + std::to_string(c.registryRevision));
    WriteFileBytes(SettingsFile(), BlobWithContentType("film", c.fileRevision));
    WriteRegistryValue(u"Settings", BlobWithContentType("video", c.registryRevision));
    Handle h(SettingsFileText());
    EXPECT_EQ(GetString(h, kContentType), c.expected);
    // Loading takes over the winner's revision as it stands; it rises only with a later change.
    EXPECT_EQ(Revision(h), std::max(c.fileRevision, c.registryRevision));
  }
}

TEST_F(LoadTest, UnusableFileCopiesAreSkipped) {
  Bytes good = BlobWithContentType("film", 9);
  Bytes version2 = good;
  // Byte 4 follows the four letters "ocfg" and holds the format version, which is 1 in the blobs
  // the library writes.
  version2[4] = 2;
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"format version 2", version2},
      {"12-byte blob with a valid header", good.substr(0, 12)},
      {"header only", good.substr(0, 16)},
      {"truncated record", good.substr(0, good.size() - 1)},
      {"record with a byte too many", good + "x"},
      {"foreign bytes", Bytes(64, 'z')},
      {"empty file", Bytes()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the "video" copy planted by the previous case would load, and the file copy
    // would not be tested alone.
    ClearRegistryCopies();
    WriteFileBytes(SettingsFile(), c.bytes);
    {
      Handle h(SettingsFileText());
      // With neither copy usable the handle holds the defaults: contentType "auto" at revision 1.
      EXPECT_EQ(GetString(h, kContentType), "auto");
      EXPECT_EQ(Revision(h), 1);
    }
    // The registry copy wins over an unusable file copy of a higher revision.
    WriteRegistryValue(u"Settings", BlobWithContentType("video", 3));
    Handle h(SettingsFileText());
    EXPECT_EQ(GetString(h, kContentType), "video");
    // The blob behind most cases says revision 9, so 3 shows that a file copy must be readable
    // before its revision counts.
    EXPECT_EQ(Revision(h), 3);
  }
}

TEST_F(LoadTest, UnusableRegistryCopyLeavesTheFileCopy) {
  WriteFileBytes(SettingsFile(), BlobWithContentType("film", 2));
  Bytes bad = BlobWithContentType("video", 50);
  // Cutting the blob in half leaves its header in place, so the copy still claims revision 50. It
  // must lose to the file's revision 2 because its tree cannot be read.
  WriteRegistryValue(u"Settings", bad.substr(0, bad.size() / 2));
  Handle h(SettingsFileText());
  EXPECT_EQ(GetString(h, kContentType), "film");
  EXPECT_EQ(Revision(h), 2);
}

TEST_F(LoadTest, NeitherCopyGivesDefaultsAndTheFirstChangeStoresRevision2) {
  Handle h(SettingsFileText());
  EXPECT_EQ(Revision(h), 1);
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));  // Init never saves
  Bytes reg;
  EXPECT_FALSE(ReadRegistryValue(u"Settings", &reg));

  // Defaults count as revision 1, so the first accepted change raises the revision to 2 and writes
  // both copies.
  ASSERT_TRUE(orlSettings_SetString(h, T(kContentType).c_str(), T("film").c_str()));
  EXPECT_EQ(Revision(h), 2);
  Bytes file;
  ASSERT_TRUE(ReadFileBytes(SettingsFile(), &file));
  ASSERT_TRUE(ReadRegistryValue(u"Settings", &reg));
  // One save writes the same bytes to both places, so either copy can stand in for the other.
  EXPECT_EQ(file, reg);
  EXPECT_EQ(RevisionOf(file), 2);
  // The explicit length 8 is needed because the text contains zero bytes; without it the string
  // would end after the fifth byte.
  EXPECT_EQ(file.substr(0, 8), Bytes("ocfg\x01\x00\x00\x00", 8));
  // The atomic replace leaves no temporary file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), std::filesystem::directory_iterator()), 1);

  // The saved copy loads again with its change.
  Handle again(SettingsFileText());
  EXPECT_EQ(GetString(again, kContentType), "film");
  EXPECT_EQ(Revision(again), 2);
}

TEST_F(LoadTest, StoredRevisionShowsWhatOthersSaved) {
  auto stored = [](orlHandle h) {
    // Starting at -1 tells a reported 0, meaning nothing is stored, from an output that was not
    // written.
    int64_t r = -1;
    EXPECT_TRUE(orlSettings_GetStoredRevision(h, &r));
    return r;
  };
  Handle mine(SettingsFileText());
  EXPECT_EQ(stored(mine), 0);  // nothing stored yet
  {
    Handle other(SettingsFileText());
    ASSERT_TRUE(orlSettings_SetString(other, T(kContentType).c_str(), T("film").c_str()));
  }
  // The stored copies are read again at the time of the call, so the save made through the other
  // handle shows up here.
  EXPECT_EQ(stored(mine), 2);
  EXPECT_EQ(Revision(mine), 1);  // the handle's own settings stay as loaded
  // The higher of both copies; a copy that is no settings blob counts as none.
  WriteRegistryValue(u"Settings", BlobWithContentType("video", 9));
  EXPECT_EQ(stored(mine), 9);
  WriteFileBytes(SettingsFile(), Bytes("no settings here, not at all"));
  // Four bytes have the right first letters but no complete header, so the copy counts as none.
  // With the file holding foreign bytes too, the result falls back to 0.
  WriteRegistryValue(u"Settings", Bytes("ocfg"));
  EXPECT_EQ(stored(mine), 0);
  WriteFileBytes(SettingsFile(), BlobWithContentType("film", 12));
  EXPECT_EQ(stored(mine), 12);

  int64_t untouched = 77;
  EXPECT_FALSE(orlSettings_GetStoredRevision(nullptr, &untouched));
  EXPECT_EQ(untouched, 77);
}

TEST_F(LoadTest, NullOrEmptyFileNameNeverWritesButCountsRevisions) {
  for (bool null : {true, false}) {
    SCOPED_TRACE(null ? "null" : "empty");
    // An empty Text gives a valid pointer to a lone terminator, which is a different input from
    // the null pointer of the first pass.
    Text empty;
    orlHandle h = orlSettings_Init(null ? nullptr : empty.c_str(), nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(orlSettings_SetInteger(h, T(kDebandLevel).c_str(), 2));
    ASSERT_TRUE(orlSettings_SetInteger(h, T(kDebandLevel).c_str(), 1));
    // The revision starts at 1 and two accepted writes bring it to 3, although nothing is stored.
    EXPECT_EQ(Revision(h), 3);
    Bytes reg;
    EXPECT_FALSE(ReadRegistryValue(u"Settings", &reg));
    // Final takes the address of the handle and sets the variable to null, so the caller is not
    // left with a stale handle.
    orlSettings_Final(&h);
    EXPECT_EQ(h, nullptr);
  }
}

TEST_F(LoadTest, NullFileNameStillReadsTheRegistryCopy) {
  // The missing file name switches off saving and the file copy only; the registry copy takes part
  // in loading as usual.
  WriteRegistryValue(u"Settings", BlobWithContentType("video", 4));
  Handle h;
  EXPECT_EQ(GetString(h, kContentType), "video");
  EXPECT_EQ(Revision(h), 4);
}

TEST_F(LoadTest, UnwritableFolderSavesToTheRegistryOnly) {
  // A folder that does not exist cannot be written to, by any user.
  std::filesystem::path file = dir_.path() / "missing" / "settings.bin";
  Handle h(PathText(file));
  // The write still reports success when only one of the two places can be written.
  ASSERT_TRUE(orlSettings_SetString(h, T(kContentType).c_str(), T("video").c_str()));
  // Saving does not create the missing folder either.
  EXPECT_FALSE(std::filesystem::exists(file));
  Bytes reg;
  ASSERT_TRUE(ReadRegistryValue(u"Settings", &reg));
  EXPECT_EQ(RevisionOf(reg), 2);
}

TEST_F(LoadTest, AFileNameWithoutFolderSavesToTheRegistryOnly) {
  // The same in both builds: no folder part names no writable folder, so nothing is
  // written into the current folder, and a file of that name there is removed.
  const std::filesystem::path previous = std::filesystem::current_path();
  // A bare name resolves against the current folder, which belongs to the whole process. The test
  // moves it to its own folder, so that the stale file planted next is the one such a name would
  // reach.
  std::filesystem::current_path(dir_.path());
  WriteFileBytes(dir_.path() / "settings.bin", Bytes("stale"));
  {
    Handle h(T("settings.bin"));
    ASSERT_TRUE(orlSettings_SetString(h, T(kContentType).c_str(), T("video").c_str()));
  }
  // Restored before the checks, so that they and later tests run in the folder they started in.
  std::filesystem::current_path(previous);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "settings.bin"));
  Bytes reg;
  ASSERT_TRUE(ReadRegistryValue(u"Settings", &reg));
  EXPECT_EQ(RevisionOf(reg), 2);
}

TEST_F(LoadTest, ARevisionAtTheTopStaysThereInsteadOfWrapping) {
  // INT64_MAX is the highest revision there is. One more would wrap to the lowest negative number,
  // and the newest copy would then lose to every older one.
  WriteFileBytes(SettingsFile(), BlobWithContentType("film", INT64_MAX));
  Handle h(SettingsFileText());
  EXPECT_EQ(Revision(h), INT64_MAX);
  ASSERT_TRUE(orlSettings_SetString(h, T(kContentType).c_str(), T("video").c_str()));
  // The change is applied and saved although the revision cannot rise, so here an equal revision
  // does not mean equal settings.
  EXPECT_EQ(Revision(h), INT64_MAX);
  Bytes file, reg;
  ASSERT_TRUE(ReadFileBytes(SettingsFile(), &file));
  ASSERT_TRUE(ReadRegistryValue(u"Settings", &reg));
  EXPECT_EQ(RevisionOf(file), INT64_MAX);
  EXPECT_EQ(RevisionOf(reg), INT64_MAX);
  // Activations count without saving, and stop at the top the same way.
  ASSERT_TRUE(orlSettings_CreateProfileGroup(h, T("processing").c_str(), T("artifactRemoval").c_str(), T("G").c_str(),
                                             T("A").c_str()));
  // Activating a profile normally raises the revision of the handle, so this reaches the upper
  // limit by a second route besides saving.
  ASSERT_TRUE(orlSettings_ActivateProfile(h, T("processing\\G").c_str(), T("A").c_str()));
  EXPECT_EQ(Revision(h), INT64_MAX);
  // The saved copy still wins over any lower revision at the next load.
  Handle again(SettingsFileText());
  // Both copies now carry the same top revision, but the save replaced the old "film" blob in the
  // file, so both hold "video".
  EXPECT_EQ(GetString(again, kContentType), "video");
}

TEST_F(LoadTest, AnOlderTornCopyIsKeptAsideThoughOnlyTheNewerOneIsRebuilt) {
  // Only the registry copy (revision 6) is rebuilt; the file's header says 5, and its
  // torn record still counts as unreadable.
  Bytes good = BlobWithContentType("film", 6);
  Bytes torn = WithRevision(good, 5);
  // Dropping three bytes from the end tears the last record but leaves the header and its revision
  // 5 intact.
  torn.resize(torn.size() - 3);
  WriteFileBytes(SettingsFile(), torn);
  WriteRegistryValue(u"Settings", good);
  Handle h(SettingsFileText());
  EXPECT_EQ(Revision(h), 6);
  EXPECT_EQ(GetString(h, kContentType), "film");
  // The first save is about to overwrite both places, so this is the moment the torn file must be
  // copied aside.
  ASSERT_TRUE(orlSettings_SetInteger(h, T(kDebandLevel).c_str(), 2));
  Bytes kept;
  ASSERT_TRUE(ReadFileBytes(SettingsFile().string() + ".unreadable", &kept));
  // The kept copy is byte for byte what was found, with no attempt to repair it.
  EXPECT_EQ(kept, torn);
  // The registry copy was readable and loaded, so it gets no copy aside; each place is judged on
  // its own.
  EXPECT_FALSE(ReadRegistryValue(u"Settings.unreadable", &kept));
}

TEST_F(LoadTest, UnreadableCopiesAreKeptAsideBeforeTheFirstSave) {
  Bytes good = BlobWithContentType("film", 5);
  Bytes tornFile = good.substr(0, good.size() - 3);
  Bytes newerRegistry = good;
  // The two copies are unreadable for different reasons: the file is torn, while the registry copy
  // is complete but of format version 2. Both kinds have to be kept.
  newerRegistry[4] = 2;
  WriteFileBytes(SettingsFile(), tornFile);
  WriteRegistryValue(u"Settings", newerRegistry);
  std::filesystem::path aside = SettingsFile().string() + ".unreadable";
  {
    Handle h(SettingsFileText());
    EXPECT_EQ(Revision(h), 1);
    EXPECT_FALSE(std::filesystem::exists(aside));  // loading changes nothing
    ASSERT_TRUE(orlSettings_SetInteger(h, T(kDebandLevel).c_str(), 2));
    Bytes kept;
    ASSERT_TRUE(ReadFileBytes(aside, &kept));
    EXPECT_EQ(kept, tornFile);
    ASSERT_TRUE(ReadRegistryValue(u"Settings.unreadable", &kept));
    EXPECT_EQ(kept, newerRegistry);
    // Later saves of the same handle leave the kept copies alone.
    WriteFileBytes(aside, "mark");
    ASSERT_TRUE(orlSettings_SetInteger(h, T(kDebandLevel).c_str(), 1));
    ASSERT_TRUE(ReadFileBytes(aside, &kept));
    EXPECT_EQ(kept, "mark");
  }
  // Readable copies are never kept aside.
  std::filesystem::remove(aside);
  RemoveRegistryValue(u"Settings.unreadable");
  Handle h(SettingsFileText());
  // The defaults at revision 1 and the two writes of the first handle add up to 3.
  EXPECT_EQ(Revision(h), 3);
  ASSERT_TRUE(orlSettings_SetInteger(h, T(kDebandLevel).c_str(), 0));
  EXPECT_FALSE(std::filesystem::exists(aside));
  Bytes none;
  EXPECT_FALSE(ReadRegistryValue(u"Settings.unreadable", &none));
}

TEST_F(LoadTest, NullHandleGivesFailureValuesWithoutTouchingOutputs) {
  int64_t rev = 42;
  EXPECT_EQ(orlSettings_GetRevision(nullptr, &rev), ORL_FALSE);
  EXPECT_EQ(rev, 42);
  int32_t v = 7;
  EXPECT_EQ(orlSettings_GetInteger(nullptr, T(kDebandLevel).c_str(), &v), ORL_FALSE);
  EXPECT_EQ(v, 7);
  // The output starts as a valid pointer with a nonsense size, so the failed export is caught if
  // it clears either of them.
  void* data = &v;
  int32_t size = 3;
  EXPECT_EQ(orlSettings_Export(nullptr, &data, &size), ORL_FALSE);
  EXPECT_EQ(data, &v);
  EXPECT_EQ(size, 3);
  EXPECT_EQ(orlSettings_SetInteger(nullptr, T(kDebandLevel).c_str(), 1), ORL_FALSE);
  orlHandle none = nullptr;
  // Final has to accept both a variable that is already null and a null pointer to the variable.
  // There is no result to check; returning is the whole test.
  orlSettings_Final(&none);
  orlSettings_Final(nullptr);
}

// ---- Typed access.

class TypedAccessTest : public StoreTest {
 protected:
  void SetUp() override {
    // The base fixture is set up before the handle is opened and torn down after it is closed, so
    // the handle lives wholly inside it.
    StoreTest::SetUp();
    // Without a file name the writes of these tests change only this handle, and with nothing
    // stored it starts from the defaults at revision 1.
    h_ = orlSettings_Init(nullptr, nullptr, nullptr);
    ASSERT_NE(h_, nullptr);
  }
  void TearDown() override {
    orlSettings_Final(&h_);
    StoreTest::TearDown();
  }
  orlHandle h_ = nullptr;
};

TEST_F(TypedAccessTest, TextOutCutsAndReportsTheNeededSize) {
  const Text path = T("scalingParent\\chromaUp\\chromaUp");  // "Bicubic60", 9 units
  struct Case {
    int32_t capacity;
    orlBool result;
    uint32_t lastError;
    const char* copied;
  } cases[] = {{4, ORL_FALSE, ERROR_MORE_DATA, "Bic"},
               {9, ORL_FALSE, ERROR_MORE_DATA, "Bicubic6"},
               {10, ORL_TRUE, 0, "Bicubic60"},
               {64, ORL_TRUE, 0, "Bicubic60"},
               {0, ORL_FALSE, ERROR_MORE_DATA, ""},
               {-5, ORL_FALSE, ERROR_MORE_DATA, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    orlChar buf[64];
    // The filler shows whether a call with no capacity wrote to the buffer anyway.
    std::fill(std::begin(buf), std::end(buf), orlChar('#'));
    int32_t len = c.capacity;
    // A successful read must reset the last error to 0, which could not be seen if it were 0
    // beforehand.
    SetLastError(12345);
    EXPECT_EQ(orlSettings_GetString(h_, path.c_str(), buf, &len), c.result);
    EXPECT_EQ(GetLastError(), c.lastError);
    // The length comes back as the needed size in each case, so a caller can ask with capacity 0,
    // allocate and ask again.
    EXPECT_EQ(len, 10);
    if (c.capacity > 0) {
      EXPECT_EQ(Narrow(buf), c.copied);
    } else {
      EXPECT_EQ(buf[0], orlChar('#'));
    }
  }
}

TEST_F(TypedAccessTest, FailedReadsLeaveOutputsAlone) {
  orlChar buf[8] = {'x', 0};
  int32_t len = 8;
  SetLastError(0);
  EXPECT_FALSE(orlSettings_GetString(h_, T("processing\\noSuchValue").c_str(), buf, &len));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // Unlike a cut text, a value that is not found reports no size, and the caller's capacity stays
  // as it was.
  EXPECT_EQ(len, 8);
  EXPECT_EQ(buf[0], orlChar('x'));

  // Kind mismatches count as not found.
  const Text boolPath = T("processing\\deinterlacing\\autoActivateDeinterlacing");
  int32_t i = 77;
  EXPECT_FALSE(orlSettings_GetInteger(h_, boolPath.c_str(), &i));
  EXPECT_EQ(i, 77);
  // The value is an integer, and reading it as text does not convert it.
  EXPECT_FALSE(orlSettings_GetString(h_, T(kDebandLevel).c_str(), buf, &len));
  void* data = &i;
  int32_t size = 5;
  SetLastError(0);
  EXPECT_FALSE(orlSettings_GetBinary(h_, boolPath.c_str(), &data, &size));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(data, &i);
  EXPECT_EQ(size, 5);
  orlBool b = 3;
  EXPECT_FALSE(orlSettings_GetBoolean(h_, T(kDebandLevel).c_str(), &b));
  EXPECT_EQ(b, 3);
  EXPECT_FALSE(orlSettings_GetInteger(h_, nullptr, &i));
}

TEST_F(TypedAccessTest, PathsMatchIdsAndNamesWithoutCaseAndRejectEmptyComponents) {
  struct Case {
    const char* path;
    bool found;
  } cases[] = {
      {"processing\\artifactRemoval\\debandLevel", true},
      {"PROCESSING\\ARTIFACTREMOVAL\\DEBANDLEVEL", true},
      {"debandLevel", true},                                     // a bare name is searched everywhere
      {"processing\\debandLevel", true},                         // the value is searched below the folder
      {"artifactRemoval\\debandLevel", true},                    // the first folder at any depth
      {"processing\\artifact removal\\default debanding strength", true},  // display names
      {"root\\processing\\artifactRemoval\\debandLevel", false},  // the root is never named
      {"processing\\\\artifactRemoval\\debandLevel", false},
      {"\\processing\\artifactRemoval\\debandLevel", false},
      {"processing\\artifactRemoval\\debandLevel\\", false},
      {"rendering\\artifactRemoval\\debandLevel", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The default of debandLevel is 0, so -9 tells a value that was read from an output left
    // alone.
    int32_t v = -9;
    EXPECT_EQ(orlSettings_GetInteger(h_, T(c.path).c_str(), &v) != 0, c.found);
    EXPECT_EQ(v, c.found ? 0 : -9);
  }
}

TEST_F(TypedAccessTest, ReadsReturnEachKind) {
  orlBool b = 0;
  ASSERT_TRUE(orlSettings_GetBoolean(h_, T("autoActivateDeinterlacing").c_str(), &b));
  EXPECT_EQ(b, ORL_TRUE);
  ASSERT_TRUE(orlSettings_GetBoolean(h_, T("ifInDoubtDeinterlace").c_str(), &b));
  EXPECT_EQ(b, ORL_FALSE);
  int32_t i = 0;
  ASSERT_TRUE(orlSettings_GetInteger(h_, T("processing\\zoomControl\\dontCropSubsValue").c_str(), &i));
  EXPECT_EQ(i, 0);
  EXPECT_EQ(GetString(h_, "config\\keys\\keySettings"), "Ctrl+S");
  // The default settings use nothing that needs OpenCL.
  EXPECT_EQ(orlSettings_IsOpenCLNeeded(h_), ORL_FALSE);
}

TEST_F(TypedAccessTest, WritesCheckRangesAndSaveEvenWithoutChange) {
  EXPECT_EQ(Revision(h_), 1);
  EXPECT_EQ(orlSettings_SetInteger(h_, T(kDebandLevel).c_str(), 0), ORL_TRUE);  // already 0
  // Setting the value it already has still counts as a write, so the revision goes from 1 to 2.
  EXPECT_EQ(Revision(h_), 2);
  EXPECT_EQ(orlSettings_SetInteger(h_, T(kDebandLevel).c_str(), 3), ORL_FALSE);  // range 0..2
  // Paths ignore case but the texts of a range do not: "Film" is refused here, while "film" is
  // accepted below.
  EXPECT_EQ(orlSettings_SetString(h_, T(kContentType).c_str(), T("Film").c_str()), ORL_FALSE);
  EXPECT_EQ(orlSettings_SetString(h_, T(kContentType).c_str(), T("").c_str()), ORL_FALSE);
  EXPECT_EQ(orlSettings_SetInteger(h_, T("processing\\noSuchValue").c_str(), 1), ORL_FALSE);
  EXPECT_EQ(orlSettings_SetBoolean(h_, T(kDebandLevel).c_str(), ORL_TRUE), ORL_FALSE);  // kind
  // The five refused writes, whether for range, path or kind, neither save nor count.
  EXPECT_EQ(Revision(h_), 2);

  // Any nonzero input is stored as true; the 5 reads back as ORL_TRUE.
  EXPECT_EQ(orlSettings_SetBoolean(h_, T("ifInDoubtDeinterlace").c_str(), 5), ORL_TRUE);
  orlBool b = 0;
  ASSERT_TRUE(orlSettings_GetBoolean(h_, T("ifInDoubtDeinterlace").c_str(), &b));
  EXPECT_EQ(b, ORL_TRUE);
  EXPECT_EQ(orlSettings_SetString(h_, T(kContentType).c_str(), T("film").c_str()), ORL_TRUE);
  EXPECT_EQ(GetString(h_, kContentType), "film");
  EXPECT_EQ(Revision(h_), 4);
}

// Collects what the set value callback receives. The callback is a plain function pointer without
// an object, so the calls go into one static list that outlives a test and has to be cleared
// before use.
struct CallbackLog {
  struct Call {
    uint64_t context;
    std::string path, kind;
    Bytes data;
  };
  static std::vector<Call>& calls() {
    static std::vector<Call> c;
    return c;
  }
  static void ORL_CALL Record(uint64_t context, const char* path, const char* kind, const void* data,
                              int32_t size) {
    // The bytes are copied during the call, so the record does not depend on how long the library
    // keeps its buffer. A null data pointer is recorded as no bytes, whatever the size says.
    calls().push_back({context, path, kind, Bytes(static_cast<const char*>(data), data ? size : 0)});
  }
};

TEST_F(TypedAccessTest, WritesReportChangesToTheCallback) {
  CallbackLog::calls().clear();
  // The context fills both 32-bit halves with different digits, so a cut to 32 bits on its way
  // through would show.
  orlSettings_SetTarnSetValueCallback(&CallbackLog::Record, 0x1122334455667788ull);
  ASSERT_TRUE(orlSettings_SetInteger(h_, T("debandLevel").c_str(), 2));
  ASSERT_TRUE(orlSettings_SetInteger(h_, T("debandLevel").c_str(), 2));  // no change: no report
  ASSERT_TRUE(orlSettings_SetString(h_, T(kContentType).c_str(), T("video").c_str()));
  // Taking the callback away must silence the next write, although that one does change the value
  // from 2 to 1.
  orlSettings_SetTarnSetValueCallback(nullptr, 0);
  ASSERT_TRUE(orlSettings_SetInteger(h_, T("debandLevel").c_str(), 1));

  auto& calls = CallbackLog::calls();
  // Four writes give two reports: the repeated 2 changes nothing and the last write comes after
  // the callback is gone.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].context, 0x1122334455667788ull);
  // The report gives the full path from the root, even though the write used a bare name. Such a
  // path cannot be passed back as it is, because lookups do not accept the root's name.
  EXPECT_EQ(calls[0].path, "root\\processing\\artifactRemoval\\debandLevel");
  EXPECT_EQ(calls[0].kind, "integer");
  EXPECT_EQ(calls[0].data, Bytes("\x02\x00\x00\x00", 4));
  EXPECT_EQ(calls[1].path, "root\\processing\\deinterlacing\\contentType");
  EXPECT_EQ(calls[1].kind, "string");
  // Text is reported as UTF-16 without a terminator: five letters make 10 bytes, low byte first.
  // The explicit length keeps the zero bytes.
  EXPECT_EQ(calls[1].data, Bytes("v\0i\0d\0e\0o\0", 10));
}

TEST_F(TypedAccessTest, PathExistsNamesFoldersOnly) {
  EXPECT_EQ(orlSettings_PathExists(h_, T("processing\\deinterlacing").c_str()), ORL_TRUE);
  EXPECT_EQ(orlSettings_PathExists(h_, T("Deinterlacing").c_str()), ORL_TRUE);
  EXPECT_EQ(orlSettings_PathExists(h_, T("processing\\deinterlacing\\contentType").c_str()), ORL_FALSE);
  EXPECT_EQ(orlSettings_PathExists(h_, T("").c_str()), ORL_FALSE);
  EXPECT_EQ(orlSettings_PathExists(h_, nullptr), ORL_FALSE);
}

TEST_F(TypedAccessTest, DeleteAndRenameStringMatchTextsExactlyOrWithoutCase) {
  const char kKey[] = "config\\keys\\keySettings";  // "Ctrl+S", any text allowed
  // The last argument set to true asks for an exact match, so "ctrl+s" does not find "Ctrl+S".
  EXPECT_EQ(orlSettings_DeleteString(h_, T("ctrl+s").c_str(), ORL_TRUE), ORL_FALSE);
  // No text names nothing, rather than every empty text value of the tree.
  EXPECT_EQ(orlSettings_RenameString(h_, T("").c_str(), T("Ctrl+E").c_str(), ORL_FALSE), ORL_FALSE);
  EXPECT_EQ(orlSettings_DeleteString(h_, nullptr, ORL_FALSE), ORL_FALSE);
  // This value is empty by default, so it is one that the refused rename of the empty text would
  // have filled with "Ctrl+E".
  EXPECT_EQ(GetString(h_, "config\\keys\\keySeekbarToggle"), "");
  EXPECT_EQ(Revision(h_), 1);
  EXPECT_EQ(orlSettings_RenameString(h_, T("ctrl+s").c_str(), T("Ctrl+Q").c_str(), ORL_FALSE), ORL_TRUE);
  EXPECT_EQ(GetString(h_, kKey), "Ctrl+Q");
  EXPECT_EQ(Revision(h_), 2);
  // Deleting a text empties the value; the value itself stays in the tree.
  EXPECT_EQ(orlSettings_DeleteString(h_, T("CTRL+q").c_str(), ORL_FALSE), ORL_TRUE);
  EXPECT_EQ(GetString(h_, kKey), "");
  EXPECT_EQ(Revision(h_), 3);
  // A value whose range refuses the empty text keeps its text, but still counts as matched.
  EXPECT_EQ(orlSettings_DeleteString(h_, T("auto").c_str(), ORL_TRUE), ORL_TRUE);
  EXPECT_EQ(GetString(h_, kContentType), "auto");
  // Renaming into a text outside a value's range leaves that value as it is.
  EXPECT_EQ(orlSettings_RenameString(h_, T("auto").c_str(), T("sometimes").c_str(), ORL_TRUE), ORL_TRUE);
  EXPECT_EQ(GetString(h_, kContentType), "auto");
}

// ---- Enumeration.

using EnumTest = TypedAccessTest;

TEST_F(EnumTest, WalksFoldersAndValuesToTheEnd) {
  std::vector<std::string> ids;
  orlChar id[64], name[64], kind[64];
  for (int32_t i = 0;; ++i) {
    // The sizes are both input and output, so each round has to restore the capacities that the
    // previous call replaced with the needed sizes.
    int32_t l1 = 64, l2 = 64, l3 = 64;
    SetLastError(77);
    // The number of folders is not known beforehand; the walk ends at the first index that fails,
    // and the last error tells the end of the list from a real failure.
    if (!orlSettings_EnumFolders(h_, T("processing").c_str(), i, id, name, kind, &l1, &l2, &l3)) {
      EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
      EXPECT_EQ(l1, 64);
      break;
    }
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(Narrow(kind), "folder");
    // The reported size includes the terminator, hence one more than the text.
    EXPECT_EQ(l1, static_cast<int32_t>(Narrow(id).size() + 1));
    ids.push_back(Narrow(id) + "/" + Narrow(name));
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"deinterlacing/deinterlacing", "artifactRemoval/artifact removal",
                                           "enhancements/image enhancements", "zoomControl/zoom control"}));

  int32_t l1 = 64, l2 = 64, l3 = 64;
  ASSERT_TRUE(orlSettings_EnumValues(h_, T("processing").c_str(), 1, id, name, kind, &l1, &l2, &l3));
  EXPECT_EQ(Narrow(id), "sourceLevels");
  EXPECT_EQ(Narrow(name), "source levels");
  EXPECT_EQ(Narrow(kind), "string");
  // This folder holds subfolders but no values of its own, so index 0 is already past the end.
  EXPECT_FALSE(orlSettings_EnumValues(h_, T("scalingParent").c_str(), 0, id, name, kind, &l1, &l2, &l3));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
}

TEST_F(EnumTest, UnknownPathsAndNegativeIndexesTouchNothing) {
  struct Case {
    const char* path;
    // The path cases fail because no folder is found, the others because of the index; INT32_MIN
    // is the extreme that careless index arithmetic would overflow on.
    int32_t index;
  } cases[] = {{"", 0}, {"noSuchFolder", 0}, {"processing", -1}, {"processing", INT32_MIN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.index));
    orlChar id[4] = {'x', 0}, name[4] = {'y', 0}, kind[4] = {'z', 0};
    int32_t l1 = 4, l2 = 4, l3 = 4;
    EXPECT_FALSE(orlSettings_EnumFolders(h_, T(c.path).c_str(), c.index, id, name, kind, &l1, &l2, &l3));
    if (c.index >= 0) EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // Three untouched capacities of 4 add up to 12.
    EXPECT_EQ(l1 + l2 + l3, 12);
    EXPECT_EQ(Narrow(id) + Narrow(name) + Narrow(kind), "xyz");
  }
}

TEST_F(EnumTest, ACutTextStillCopiesTheOthersAndReportsAllSizes) {
  orlChar id[64], name[4], kind[64];
  int32_t l1 = 64, l2 = 4, l3 = 64;
  // processing\artifactRemoval is "artifact removal": 16 units.
  EXPECT_FALSE(orlSettings_EnumFolders(h_, T("processing").c_str(), 1, id, name, kind, &l1, &l2, &l3));
  EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);
  EXPECT_EQ(Narrow(id), "artifactRemoval");
  // Four units hold three letters and the terminator. The cut affects this text alone; id and kind
  // arrive whole although the call returns false.
  EXPECT_EQ(Narrow(name), "art");
  EXPECT_EQ(Narrow(kind), "folder");
  // Sizes are text plus terminator: 15 + 1 for the id, 16 + 1 for the name and 6 + 1 for "folder".
  // One failed call thus tells the caller how large each buffer must be.
  EXPECT_EQ(l1, 16);
  EXPECT_EQ(l2, 17);
  EXPECT_EQ(l3, 7);
}

// ---- Export and import.

using ExportImportTest = StoreTest;

TEST_F(ExportImportTest, RoundTripRestoresValuesAndContinuesTheRevision) {
  Handle h(SettingsFileText());
  ASSERT_TRUE(orlSettings_SetString(h, T(kContentType).c_str(), T("film").c_str()));
  Bytes blob = ExportBlob(h);
  ASSERT_FALSE(blob.empty());
  EXPECT_EQ(RevisionOf(blob), 2);
  EXPECT_EQ(Revision(h), 2);  // exporting changes nothing
  ASSERT_TRUE(orlSettings_SetString(h, T(kContentType).c_str(), T("video").c_str()));
  EXPECT_EQ(Revision(h), 3);

  ASSERT_EQ(orlSettings_Import(h, blob.data(), static_cast<int32_t>(blob.size())), ORL_TRUE);
  EXPECT_EQ(GetString(h, kContentType), "film");
  // The revision goes on from the handle's own 3 to 4 instead of back to the blob's 2; otherwise
  // the imported settings could lose to an older copy at the next load.
  EXPECT_EQ(Revision(h), 4);
  Bytes file;
  ASSERT_TRUE(ReadFileBytes(SettingsFile(), &file));
  EXPECT_EQ(RevisionOf(file), 4);
  // The import is saved at once, and the file holds exactly what an export of the handle gives.
  EXPECT_EQ(file, ExportBlob(h));

  // A blob of another handle with a far higher revision: the revision still rises by one.
  Bytes other = BlobWithContentType("video", 1000);
  ASSERT_TRUE(orlSettings_Import(h, other.data(), static_cast<int32_t>(other.size())));
  EXPECT_EQ(GetString(h, kContentType), "video");
  EXPECT_EQ(Revision(h), 5);
}

TEST_F(ExportImportTest, RefusedBlobsChangeNothing) {
  Handle h(SettingsFileText());
  ASSERT_TRUE(orlSettings_SetString(h, T(kContentType).c_str(), T("film").c_str()));
  Bytes good = BlobWithContentType("video", 3);
  Bytes version2 = good;
  version2[4] = 2;
  Bytes damaged = good;
  // Byte 16 is the first one after the header. A length of 127 there no longer fits the kind name
  // "folder", so the header is fine but the record is not.
  damaged[16] = '\x7f';  // the root record's kind name length
  Bytes before, after;
  ASSERT_TRUE(ReadFileBytes(SettingsFile(), &before));
  struct Case {
    const char* what;
    Bytes bytes;
    // The size is kept apart from the bytes, so a case can pass a shorter or negative size while
    // the buffer behind it stays complete.
    int32_t size;
  } cases[] = {
      {"first 15 bytes", good, 15},
      {"header only", good, 16},
      {"format version 2", version2, static_cast<int32_t>(version2.size())},
      {"truncated record", good, static_cast<int32_t>(good.size() - 1)},
      {"damaged record", damaged, static_cast<int32_t>(damaged.size())},
      {"negative size", good, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(orlSettings_Import(h, c.bytes.data(), c.size), ORL_FALSE);
    // A refused blob must not be applied in part: revision and text stay as the one earlier write
    // left them.
    EXPECT_EQ(Revision(h), 2);
    EXPECT_EQ(GetString(h, kContentType), "film");
  }
  EXPECT_FALSE(orlSettings_Import(h, nullptr, 100));
  ASSERT_TRUE(ReadFileBytes(SettingsFile(), &after));
  // Comparing the file before and after shows that no refused import led to a save.
  EXPECT_EQ(before, after);
}

// ---- Merging a stored tree into the current catalogue.

TEST_F(ExportImportTest, StoredValuesAreCarriedByIdIntoTheCatalogue) {
  FolderSpec root{"folder", "root"};
  FolderSpec processing{"folder", "processing"};
  FolderSpec artifact{"folder", "artifactRemoval"};
  // Each stored value meets the catalogue differently: one is out of range, one has changed its
  // kind, one still fits and one has an id the catalogue lacks.
  artifact.values = {IntegerValue("debandLevel", 200, "0..500"),  // outside today's range 0..2
                     StringValue("deringActive", "+"),              // today a boolean
                     IntegerValue("denoiseStrength", 7, "1..10"),
                     IntegerValue("retiredValue", 5)};
  FolderSpec retired{"folder", "retiredFolder"};
  // The catalogue keeps these two ids in the deinterlacing folder, so they can only be matched by
  // id and not by their stored path.
  retired.values = {StringValue("contentType", "video", "auto|film|video"),
                    BooleanValue("ifInDoubtDeinterlace", true)};
  // The tree is built from the inside out, because a parent takes copies of its children; values
  // added to a child after this would be missing from the blob.
  processing.folders = {artifact, retired};
  root.folders = {processing};
  Bytes blob = BlobOf(9, FolderRecord(root));

  Handle h;
  ASSERT_EQ(orlSettings_Import(h, blob.data(), static_cast<int32_t>(blob.size())), ORL_TRUE);
  int32_t i = -1;
  ASSERT_TRUE(orlSettings_GetInteger(h, T(kDebandLevel).c_str(), &i));
  // The stored 200 is dropped for the default 0, not clamped to the upper limit 2.
  EXPECT_EQ(i, 0);
  ASSERT_TRUE(orlSettings_GetInteger(h, T("processing\\artifactRemoval\\denoiseStrength").c_str(), &i));
  // The value fits the current range, so it is carried over as stored.
  EXPECT_EQ(i, 7);
  orlBool b = 1;
  ASSERT_TRUE(orlSettings_GetBoolean(h, T("processing\\artifactRemoval\\deringActive").c_str(), &b));
  // A text is not converted to a boolean; the value falls back to its default, false.
  EXPECT_EQ(b, ORL_FALSE);
  // The values of a folder the catalogue no longer has move to their ids elsewhere.
  EXPECT_EQ(GetString(h, kContentType), "video");
  ASSERT_TRUE(orlSettings_GetBoolean(h, T("processing\\deinterlacing\\ifInDoubtDeinterlace").c_str(), &b));
  EXPECT_EQ(b, ORL_TRUE);
  EXPECT_FALSE(orlSettings_GetInteger(h, T("retiredValue").c_str(), &i));
  EXPECT_FALSE(orlSettings_PathExists(h, T("retiredFolder").c_str()));
  // Everything the blob does not carry has its default.
  EXPECT_EQ(GetString(h, "config\\keys\\keySettings"), "Ctrl+S");
}

TEST_F(ExportImportTest, StoredProfileGroupsAreRebuiltWithTheirProfiles) {
  FolderSpec root{"folder", "root"};
  FolderSpec processing{"folder", "processing"};
  // The third part is the display name. The lookups below use "my group", while the id in braces
  // names the page that the group holds.
  FolderSpec group{"profileRoot", "ProfileRoot{deinterlacing}", "my group"};
  group.values = {StringValue("autoselectRules", "if (fps < 30) \"Film\"")};
  for (const char* name : {"Film", "Video", "Other"}) {
    FolderSpec profile{"profile", std::string("Profile{deinterlacing}") + name, name};
    FolderSpec page{"folder", "deinterlacing"};
    // The std::string makes this a comparison of texts; two char pointers would compare addresses.
    // "Film" gets "film" and the other two get "video", so the profiles can be told apart after
    // the import.
    page.values = {StringValue("contentType", name == std::string("Film") ? "film" : "video", "auto|film|video")};
    profile.folders = {page};
    group.folders.push_back(profile);
  }
  processing.folders = {group};
  root.folders = {processing};
  Bytes blob = BlobOf(3, FolderRecord(root));

  Handle h;
  ASSERT_TRUE(orlSettings_Import(h, blob.data(), static_cast<int32_t>(blob.size())));
  std::vector<std::string> kinds;
  orlChar id[128], name[128], kind[128];
  for (int32_t i = 0;; ++i) {
    int32_t l1 = 128, l2 = 128, l3 = 128;
    if (!orlSettings_EnumFolders(h, T("processing").c_str(), i, id, name, kind, &l1, &l2, &l3)) break;
    kinds.push_back(Narrow(kind) + ":" + Narrow(name));
  }
  // Only the presence of the group is checked, not its place among the regular folders that
  // processing also has.
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), "profileRoot:my group"), kinds.end())
      << ::testing::PrintToString(kinds);
  // The group's own values and each profile's page values carried over.
  EXPECT_EQ(GetString(h, "processing\\my group\\autoselectRules"), "if (fps < 30) \"Film\"");
  std::vector<std::string> profiles;
  Text groupPath = T("processing\\my group");
  for (int32_t i = 0;; ++i) {
    int32_t l1 = 128, l2 = 128, l3 = 128;
    if (!orlSettings_EnumFolders(h, groupPath.c_str(), i, id, name, kind, &l1, &l2, &l3)) break;
    // Folders of other kinds inside the group are passed over, so the comparison below covers only
    // the profiles and their stored order.
    if (Narrow(kind) == "profile") profiles.push_back(Narrow(name));
  }
  EXPECT_EQ(profiles, (std::vector<std::string>{"Film", "Video", "Other"}));
  // The path runs through the group and the profile by display name, so it reaches the profile's
  // own page and not the contentType of the regular deinterlacing folder.
  EXPECT_EQ(GetString(h, "processing\\my group\\Video\\deinterlacing\\contentType"), "video");
  EXPECT_EQ(GetString(h, "processing\\my group\\Film\\deinterlacing\\contentType"), "film");
}

}  // namespace
}  // namespace orltest
