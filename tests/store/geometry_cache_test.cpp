// The geometry cache housekeeping: the names the tree refers to, the deletion of the
// others after the delay, once per process, on a thread that holds the library.
#include <gtest/gtest.h>

#include <algorithm>

#include "store/geometry_cache.h"
#include "tests/store/store_test_support.h"

namespace orl {
namespace {

using storetest::RecordingEnv;
using storetest::TempFolder;
using storetest::Tree;
using storetest::WriteBytes;

// Two pages with full geometry data (one nested in the other), one with a CRC of the
// wrong length and one without a height.
const char16_t kTree[] =
    u"[folder\\root\\root\\\\\\\\]"
    u"[folder\\outer\\o\\\\\\\\]<integer\\geometryWidth\\w\\help\\1920\\\\\\><integer\\geometryHeight\\h\\help\\1080\\\\\\>"
    u"  <binary\\geometryCrc\\c\\help\\\\\\>"
    u"  [folder\\inner\\i\\\\\\\\]<integer\\geometryWidth\\w\\help\\-5\\\\\\><integer\\geometryHeight\\h\\help\\1234567\\\\\\>"
    u"    <binary\\geometryCrc\\c\\help\\\\\\>[/folder]"
    u"[/folder]"
    u"[folder\\short\\s\\\\\\\\]<integer\\geometryWidth\\w\\help\\1\\\\\\><integer\\geometryHeight\\h\\help\\1\\\\\\>"
    u"  <binary\\geometryCrc\\c\\help\\abc\\\\\\>[/folder]"
    u"[folder\\partial\\p\\\\\\\\]<integer\\geometryWidth\\w\\help\\1\\\\\\><binary\\geometryCrc\\c\\help\\abcd\\\\\\>[/folder]"
    u"[/folder]";

// The markup leaves both CRCs empty, and they are filled in here as raw bytes, which include 00
// and FF. "inner" sits below "outer", so finding it from the root needs the search through all
// levels, which the second argument switches on.
Ref<IFolder> TreeWithCrcs() {
  Ref<IFolder> root = Tree(kTree);
  As<IBinaryValue>(root->FindFolder("outer", false)->FindValue("geometryCrc", false))
      ->SetValue_(Bytes("\xef\x12\xab\x00", 4));
  As<IBinaryValue>(root->FindFolder("inner", true)->FindValue("geometryCrc", false))
      ->SetValue_(Bytes("\x01\x02\x03\xff", 4));
  return root;
}

// Width and height are padded to six digits, and the four CRC bytes are read as a little-endian
// number: EF 12 AB 00 gives 00ab12ef. The minus sign comes on top of the padding (-5 gives
// -000005), and a longer number such as 1234567 isn't cut. The pages "short" and "partial" yield
// no name.
TEST(GeometryCache, NamesChildrenBeforeTheirFolder) {
  std::vector<WideString> names = CollectGeometryFileNames(TreeWithCrcs().get());
  EXPECT_EQ(names, (std::vector<WideString>{u"-000005-1234567-ff030201-v2.geometry", u"001920-001080-00ab12ef-v2.geometry"}));
  EXPECT_TRUE(CollectGeometryFileNames(nullptr).empty());
}

TEST(GeometryCache, RunsOnceAfterTheDelayAndKeepsReferencedFilesAndFolders) {
  TempFolder dir;
  std::filesystem::path cache = dir.path() / "geometry cache";
  std::filesystem::create_directories(cache / "sub");
  // The first name differs from the one in the tree only in letter case and must survive, so names
  // are compared without regard to case. notes.txt shows that the extension doesn't protect a
  // file: whatever the tree doesn't name is deleted, except folders.
  for (const char* f : {"001920-001080-00AB12EF-v2.GEOMETRY", "000001-000001-00000000-v2.geometry", "notes.txt"})
    ASSERT_TRUE(WriteBytes(cache / f, "x"));

  RecordingEnv env;
  env.moduleFolder = dir.Wide();
  // The thread's work runs inside the StartThread call, so the folder can be inspected as soon as
  // CleanGeometryCache returns.
  env.runThreadsInline = true;
  ScopedEnv scoped(&env);
  // The once-per-process state may already be used up by another test, and then the call below
  // would start nothing. The reset at the end leaves it fresh for the next one.
  ResetGeometryCacheForTesting();
  CleanGeometryCache(TreeWithCrcs().get());
  EXPECT_EQ(env.threadsStarted, 1);
  EXPECT_TRUE(env.lastThreadHeldModule);
  EXPECT_EQ(env.sleeps, std::vector<uint32_t>{20000});

  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(cache)) left.push_back(e.path().filename().string());
  // The order of a directory listing is not specified, so the names are sorted before they are
  // compared.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"001920-001080-00AB12EF-v2.GEOMETRY", "sub"}));

  // A second re-check starts nothing.
  ASSERT_TRUE(WriteBytes(cache / "late.txt", "x"));
  CleanGeometryCache(TreeWithCrcs().get());
  EXPECT_EQ(env.threadsStarted, 1);
  EXPECT_TRUE(std::filesystem::exists(cache / "late.txt"));
  ResetGeometryCacheForTesting();
}

TEST(GeometryCache, TheThreadKeepsItsOwnCopyOfTheNames) {
  TempFolder dir;
  std::filesystem::path cache = dir.path() / "geometry cache";
  std::filesystem::create_directories(cache);
  ASSERT_TRUE(WriteBytes(cache / "001920-001080-00ab12ef-v2.geometry", "x"));
  ASSERT_TRUE(WriteBytes(cache / "stale.geometry", "x"));

  // The thread is held back until the process-wide list has been released.
  struct HeldEnv : RecordingEnv {
    std::function<void()> held;
    // Only stores the function and gives back no handle, so the test decides when the thread's
    // work happens.
    std::unique_ptr<ThreadHandle> StartThread(std::function<void()> fn, bool holdsModule) override {
      ++threadsStarted;
      held = std::move(fn);
      return nullptr;
    }
  } env;
  env.moduleFolder = dir.Wide();
  ScopedEnv scoped(&env);
  ResetGeometryCacheForTesting();
  CleanGeometryCache(TreeWithCrcs().get());
  ReleaseGeometryCacheState();
  ASSERT_TRUE(env.held);
  // Runs after the shared list is gone. If the work still relied on that list, it could not know
  // that the first file is referenced, and the check below would find it deleted.
  env.held();
  EXPECT_TRUE(std::filesystem::exists(cache / "001920-001080-00ab12ef-v2.geometry"));
  EXPECT_FALSE(std::filesystem::exists(cache / "stale.geometry"));
  ResetGeometryCacheForTesting();
}

}  // namespace
}  // namespace orl
