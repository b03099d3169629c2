// The conventions every export shares: the boundary around its work, the crash
// reporter behind it, the text-out routine and the settings blob header.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "store/blob_header.h"
#include "library/export_boundary.h"
#include "tests/store/store_test_support.h"
#include "library/text_out.h"
#include "library/win_errors.h"

namespace orl {
namespace {

using storetest::RecordingEnv;
using storetest::TempFolder;

// The failure value -7 differs from the 1 the work would return, so the result shows which path
// was taken. The overload without a failure value must skip its work too.
TEST(ExportBoundary, NullHandleGivesTheFailureValueWithoutRunning) {
  bool ran = false;
  EXPECT_EQ(GuardedExport("orlSettings_X", nullptr, -7, [&](TSettingsHandle&) {
              ran = true;
              return 1;
            }),
            -7);
  GuardedExport("orlSettings_Y", nullptr, [&](TSettingsHandle&) { ran = true; });
  EXPECT_FALSE(ran);
}

TEST(ExportBoundary, AFailureIsReportedAndTheLockReleased) {
  TempFolder dir;
  RecordingEnv env;
  // Sends the crash reports into the temporary folder, where they are counted at the end.
  env.envVars[kCrashDirVariable] = std::filesystem::path(dir.path()).string();
  ScopedEnv scoped(&env);
  TSettingsHandle handle;

  // The cases cover a standard exception, whose text is reported, a thrown int, which has no text,
  // and bad_alloc, which has its own wording.
  struct Case {
    const char* name;
    std::function<int(TSettingsHandle&)> work;
    const char* reported;
  } cases[] = {
      {"orlSettings_A", [](TSettingsHandle&) -> int { throw std::runtime_error("damaged tree"); }, "damaged tree"},
      {"orlSettings_B", [](TSettingsHandle&) -> int { throw 42; }, "unknown exception"},
      {"orlSettings_C", [](TSettingsHandle&) -> int { throw std::bad_alloc(); }, "out of memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case so that the count of one below belongs to this failure alone.
    env.debugLines.clear();
    EXPECT_EQ(GuardedExport(c.name, ToOrlHandle(&handle), -1, c.work), -1);
    ASSERT_EQ(env.debugLines.size(), 1u);
    EXPECT_NE(env.debugLines[0].find(c.name), std::string::npos);
    EXPECT_NE(env.debugLines[0].find(c.reported), std::string::npos);
    // Another thread can take the lock, so the boundary has left it.
    auto other = std::async(std::launch::async, [&] {
      // Has to run on another thread: the lock is recursive, so this one could take it again even
      // if the boundary still held it.
      LockGuard lock(handle.FSection);
      return true;
    });
    ASSERT_EQ(other.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  }
  // One report file per failure, naming the export.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    ++files;
    EXPECT_NE(storetest::ReadBytes(e.path()).find("orlSettings_"), std::string::npos);
  }
  // Three failures in quick succession must give three files, so a report may not overwrite an
  // earlier one.
  EXPECT_EQ(files, 3);
}

TEST(ExportBoundary, WorkRunsUnderTheHandleLockAndMayReenterIt) {
  TSettingsHandle handle;
  int result = GuardedExport("orlSettings_Outer", ToOrlHandle(&handle), 0, [&](TSettingsHandle& h) {
    // The lock is recursive: an export that calls another one on the same thread.
    return GuardedExport("orlSettings_Inner", ToOrlHandle(&h), 0, [](TSettingsHandle&) { return 5; }) + 1;
  });
  // The inner call returns 5 and the outer work adds 1; a refused inner call would have given 0 +
  // 1.
  EXPECT_EQ(result, 6);
}

// GuardedCall takes no handle, so there is no lock here, but a throw still becomes the given
// failure value and one debug line. The void form has no value to return and must merely not let
// the exception out.
TEST(ExportBoundary, HandleFreeCallsCatchToo) {
  RecordingEnv env;
  ScopedEnv scoped(&env);
  EXPECT_EQ(GuardedCall("orlSettings_Free", 3, []() -> int { throw std::logic_error("x"); }), 3);
  GuardedCall("orlSettings_FreeVoid", [] { throw std::logic_error("y"); });
  EXPECT_EQ(env.debugLines.size(), 2u);
}

TEST(TextOutRoutine, CutsCopiesAndReportsTheNeededSize) {
  // Six characters and the terminator need a capacity of 7. With 6 the copy is cut to five
  // characters plus terminator, with 1 just the terminator fits, and with 0 or less nothing may be
  // written.
  const WideString text = u"abcdef";
  struct Case {
    int32_t capacity;
    bool fits;
    const char16_t* copied;  // null: the buffer stays untouched
  } cases[] = {{7, true, u"abcdef"},  {100, true, u"abcdef"}, {6, false, u"abcde"}, {4, false, u"abc"},
               {1, false, u""},       {0, false, nullptr},    {-3, false, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    char16_t buffer[100];
    // The filler reveals both a missing terminator and a write into a buffer that should stay
    // untouched.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    int32_t length = c.capacity;
    // A marker value: a full copy must leave the thread's last error alone, while a cut one
    // replaces it with kErrorMoreData.
    SetThreadLastError(77);
    EXPECT_EQ(CopyTextOut(text, buffer, &length), c.fits);
    // The needed size, terminator included, is reported whether or not the text fitted.
    EXPECT_EQ(length, 7);
    EXPECT_EQ(GetThreadLastError(), c.fits ? 77u : kErrorMoreData);
    if (c.copied) {
      EXPECT_EQ(WideString(buffer), c.copied);
    } else {
      EXPECT_EQ(buffer[0], u'#');
    }
  }
}

TEST(TextOutRoutine, NullBufferOrLengthIsSafe) {
  int32_t length = 50;
  // Without a buffer the call serves as a size query: three characters and the terminator make 4.
  EXPECT_FALSE(CopyTextOut(u"abc", nullptr, &length));
  EXPECT_EQ(length, 4);
  char16_t buffer[4] = {u'x', 0};
  // Without a length the capacity is unknown, so the buffer must not be touched.
  EXPECT_FALSE(CopyTextOut(u"abc", buffer, nullptr));
  EXPECT_EQ(buffer[0], u'x');
  length = 1;
  EXPECT_TRUE(CopyTextOut(u"", buffer, &length));
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(length, 1);
}

TEST(BlobHeader, RecognisesOnlyVersionOneBlobsOfSixteenBytesOrMore) {
  Bytes blob;
  AppendBlobHeader(-2, &blob);
  // The header is the magic "ocfg", a 32-bit version and a 64-bit revision, both little-endian; -2
  // is fe followed by seven ff. The explicit length 16 is needed because the literal contains zero
  // bytes.
  ASSERT_EQ(blob, Bytes("ocfg\x01\x00\x00\x00\xfe\xff\xff\xff\xff\xff\xff\xff", 16));
  EXPECT_TRUE(IsSettingsBlob(blob));
  EXPECT_EQ(BlobRevision(blob), -2);
  Bytes seven;
  AppendBlobHeader(7, &seven);
  EXPECT_EQ(BlobRevision(seven + "tree"), 7);

  Bytes version2 = blob;
  version2[4] = 2;
  Bytes bigVersion = blob;
  // Byte 7 is the top byte of the version, so the value becomes 0x01000001. Comparing just the low
  // byte would wrongly accept it.
  bigVersion[7] = 1;
  Bytes magic = blob;
  magic[0] = 'O';
  for (const Bytes& bad : {blob.substr(0, 15), version2, bigVersion, magic, Bytes()}) {
    EXPECT_FALSE(IsSettingsBlob(bad));
    // A revision of 0 stands for data that is no settings blob, whatever its revision field holds.
    EXPECT_EQ(BlobRevision(bad), 0);
  }
}

}  // namespace
}  // namespace orl
