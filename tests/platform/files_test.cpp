// Files and folders of the system's Env.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "tests/fakes/file_protection.h"
#include "tests/platform/platform_test_support.h"

namespace orl {
namespace {

using test::TempFolder;

// Lists a folder as sorted UTF-8 names, folders marked with a trailing "/". Sorting is needed
// because the order of a listing is not fixed; the tests compare the result to prove that no
// temporary file remains.
std::vector<std::string> Names(const WideString& folder) {
  std::vector<DirEntry> entries;
  EXPECT_TRUE(Env::Default()->ListFolder(folder, &entries));
  std::vector<std::string> names;
  for (const DirEntry& e : entries) names.push_back(WideToUtf8(e.name) + (e.isDirectory ? "/" : ""));
  std::sort(names.begin(), names.end());
  return names;
}

TEST(AtomicWrite, ReplacesTheWholeFileAndLeavesNothingElse) {
  TempFolder dir;
  Env* env = Env::Default();
  WideString file = dir / "settings.bin";
  ASSERT_TRUE(env->WriteFileAtomic(file, "a much longer old content"));
  // Large enough that a single small buffer would not do. The zero byte in front and the 0xFF at
  // the end show that content is handled as bytes, neither cut at a terminator nor converted.
  Bytes data(300000, 'x');
  data[0] = '\0';
  data[299999] = '\xFF';
  ASSERT_TRUE(env->WriteFileAtomic(file, data));
  Bytes read;
  ASSERT_TRUE(env->ReadFile(file, &read));
  EXPECT_EQ(read, data);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"settings.bin"});
  // Going from 300000 bytes to none shows that nothing of the old content survives a shorter
  // write.
  ASSERT_TRUE(env->WriteFileAtomic(file, ""));
  ASSERT_TRUE(env->ReadFile(file, &read));
  EXPECT_EQ(read, "");
}

// The rename fails after the temporary file was written in full: the target stays as
// it was and the temporary file is gone.
TEST(AtomicWrite, FailedReplaceKeepsTheTargetAndRemovesTheTemporaryFile) {
  TempFolder dir;
  Env* env = Env::Default();
  WideString busy = dir / "busy";
  ASSERT_TRUE(env->CreateDirectories(busy));
  // A folder with something in it cannot be replaced by a file, which forces the final rename to
  // fail.
  ASSERT_TRUE(env->WriteFileAtomic(test::Join(busy, "keep"), "old"));
  EXPECT_FALSE(env->WriteFileAtomic(busy, "new"));
  EXPECT_TRUE(env->IsDirectory(busy));
  Bytes read;
  ASSERT_TRUE(env->ReadFile(test::Join(busy, "keep"), &read));
  EXPECT_EQ(read, "old");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"busy/"});
}

// WriteFileAtomic does not create the folder it writes into; callers have to use CreateDirectories
// first.
TEST(AtomicWrite, FailsIntoAMissingFolder) {
  TempFolder dir;
  EXPECT_FALSE(Env::Default()->WriteFileAtomic(test::Join(dir / "missing", "file"), "x"));
  EXPECT_TRUE(Names(dir.path()).empty());
}

// Writers on several threads never share a temporary file: the result is always one
// writer's complete content.
TEST(AtomicWrite, ConcurrentWritersLeaveOneCompleteCopy) {
  TempFolder dir;
  WideString file = dir / "shared";
  std::vector<Bytes> contents;
  // Each content has its own letter and its own length, 65536 bytes of 'a', 65537 of 'b' and so
  // on, so a mixture of two writers or a truncated file would match none of them.
  for (int t = 0; t < 6; ++t) contents.push_back(Bytes(65536 + t, static_cast<char>('a' + t)));
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < 6; ++t) {
    // t is captured by value because the loop variable changes while the threads run; the shared
    // contents are just read.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 15; ++i) {
        if (!Env::Default()->WriteFileAtomic(file, contents[t])) ++failures;
      }
    });
  }
  for (auto& th : threads) th.join();
  Bytes read;
  ASSERT_TRUE(Env::Default()->ReadFile(file, &read));
  // Which writer comes last is open, so any one of the six complete contents is accepted.
  EXPECT_NE(std::find(contents.begin(), contents.end(), read), contents.end());
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"shared"});
  // None of the 90 writes may fail, even when another thread replaces the file at the same moment.
  EXPECT_EQ(failures.load(), 0);
}

// A write cut off by a kill leaves its temporary file; the next write to the same file
// removes it. Only that naming is touched, and only files that no live writer holds
// (the threads above show live writers' files are kept).
TEST(AtomicWrite, RemovesTemporariesThatWritersLeftBehind) {
  TempFolder dir;
  Env* env = Env::Default();
  // 4294967290 is the process id of no process on either system.
  const std::vector<std::string> stale = {".settings.bin.tmp-4294967290-3", ".settings.bin.tmp-1-0"};
  // Near misses in turn: no numbers, another target file, no leading dot, an extra suffix, a
  // missing first number, and an unrelated name. Loosening the match would delete one of these.
  const std::vector<std::string> others = {".settings.bin.tmp-x",      ".other.bin.tmp-4294967290-3",
                                           "settings.bin.tmp-1-2",     ".settings.bin.tmp-1-2.keep",
                                           ".settings.bin.tmp--2",     "settings.bin.unreadable"};
  for (const std::string& name : stale) ASSERT_TRUE(env->WriteFileAtomic(dir / name, "cut off"));
  for (const std::string& name : others) ASSERT_TRUE(env->WriteFileAtomic(dir / name, "keep"));
  // A folder whose name fits the pattern must survive as well, since the cleanup is for files.
  ASSERT_TRUE(env->CreateDirectories(dir / ".settings.bin.tmp-4294967290-9"));
  ASSERT_TRUE(env->WriteFileAtomic(dir / "settings.bin", "saved"));
  std::vector<std::string> expected = others;
  expected.push_back(".settings.bin.tmp-4294967290-9/");
  expected.push_back("settings.bin");
  // Sorted the same way as in Names, as the two lists are compared element by element.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(dir.path()), expected);
}

// A user's protection of the file (a restrictive mode; on Windows an access list and
// the hidden attribute) outlives the saves that replace it.
TEST(AtomicWrite, ReplacedFileKeepsItsProtection) {
  TempFolder dir;
  Env* env = Env::Default();
  WideString file = dir / "settings.bin";
  ASSERT_TRUE(env->WriteFileAtomic(file, "first"));
  const std::string before = fakes::FileProtection(file);
  ASSERT_TRUE(fakes::ProtectFile(file));
  const std::string chosen = fakes::FileProtection(file);
  // If protecting the file changed nothing, the comparisons below would pass without proving
  // anything.
  ASSERT_NE(chosen, before);
  // The second round replaces a file that was itself created by a replacing save, so the
  // protection must be carried over again and not just once.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(env->WriteFileAtomic(file, "again " + std::to_string(i)));
    EXPECT_EQ(fakes::FileProtection(file), chosen);
  }
  Bytes read;
  ASSERT_TRUE(env->ReadFile(file, &read));
  EXPECT_EQ(read, "again 1");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"settings.bin"});
}

// POSIX: what the engine writes is its owner's (0600 files, 0700 folders) unless the
// file it replaces says otherwise.
TEST(AtomicWrite, NewFilesAreTheOwnersAndReplacedFilesKeepTheirMode) {
  if (Env::Default()->PathSeparator() != u'/')
    GTEST_SKIP() << "file modes are POSIX's; Windows keeps the access list through ReplaceFileW";
  namespace fs = std::filesystem;
  TempFolder dir;
  Env* env = Env::Default();
  const fs::path file = fs::path(dir.path()) / "settings.bin";
  // Reduces the status to the permission bits so that it can be compared with an octal mode.
  auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::mask; };
  ASSERT_TRUE(env->WriteFileAtomic(file.u16string(), "first"));
  EXPECT_EQ(mode(file), fs::perms(0600));
  // Starting from 0600, the modes add group read, then others' read, then neither. A save that
  // fell back to the default for new files would fail the first two.
  for (fs::perms chosen : {fs::perms(0640), fs::perms(0604), fs::perms(0600)}) {
    fs::permissions(file, chosen);
    ASSERT_TRUE(env->WriteFileAtomic(file.u16string(), "again"));
    EXPECT_EQ(mode(file), chosen);
  }
  const fs::path nested = fs::path(dir.path()) / "a" / "b";
  ASSERT_TRUE(env->CreateDirectories(nested.u16string()));
  EXPECT_EQ(mode(nested), fs::perms(0700));
  // The intermediate folder "a" is created by the same call and must be as private as the last
  // one.
  EXPECT_EQ(mode(nested.parent_path()), fs::perms(0700));
}

TEST(Files, ReadingReportsMissingAndEmptyFiles) {
  TempFolder dir;
  Env* env = Env::Default();
  // A recognisable value, so the check after the failed read can tell that the output was left
  // alone.
  Bytes read = "untouched";
  EXPECT_FALSE(env->ReadFile(dir / "missing", &read));
  EXPECT_EQ(read, "untouched");
  // A folder cannot be read as a file, though it exists.
  EXPECT_FALSE(env->ReadFile(dir.path(), &read));
  ASSERT_TRUE(env->WriteFileAtomic(dir / "empty", ""));
  // An empty file is a successful read with empty content, which callers can tell from a missing
  // file by the return value.
  EXPECT_TRUE(env->ReadFile(dir / "empty", &read));
  EXPECT_EQ(read, "");
}

TEST(Files, FoldersFilesAndRemoval) {
  TempFolder dir;
  Env* env = Env::Default();
  WideString nested = test::Join(dir / "a", "b");
  ASSERT_TRUE(env->CreateDirectories(nested));
  EXPECT_TRUE(env->CreateDirectories(nested));  // already there
  ASSERT_TRUE(env->WriteFileAtomic(dir / "file", "1"));
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a/", "file"}));
  // FileExists is also true for folders; IsDirectory tells the two apart.
  EXPECT_TRUE(env->FileExists(dir / "a"));
  EXPECT_TRUE(env->IsDirectory(dir / "a"));
  EXPECT_FALSE(env->IsDirectory(dir / "file"));
  EXPECT_FALSE(env->RemoveFile(dir / "a"));  // folders are not files
  EXPECT_TRUE(env->IsDirectory(dir / "a"));
  // A file stands where the parent folder would have to be, so creation must fail and not replace
  // it.
  EXPECT_FALSE(env->CreateDirectories(test::Join(dir / "file", "sub")));

  ASSERT_TRUE(env->WriteFileAtomic(dir / "other", "2"));
  // Renaming onto an existing file replaces it: "file" held "1" and holds "2" afterwards.
  EXPECT_TRUE(env->RenameFile(dir / "other", dir / "file"));
  Bytes read;
  ASSERT_TRUE(env->ReadFile(dir / "file", &read));
  EXPECT_EQ(read, "2");
  EXPECT_TRUE(env->RemoveFile(dir / "file"));
  EXPECT_FALSE(env->FileExists(dir / "file"));
  // Removing a file that is already gone counts as a failure.
  EXPECT_FALSE(env->RemoveFile(dir / "file"));
  std::vector<DirEntry> entries;
  EXPECT_FALSE(env->ListFolder(dir / "missing", &entries));
}

TEST(Files, NamesOutsideAsciiRoundTrip) {
  TempFolder dir;
  Env* env = Env::Default();
  // The bytes are UTF-8 sequences of two and three bytes. Writing, looking up and listing must
  // give back the same bytes, so both conversions have to agree.
  const std::string name = "Grad \xC2\xB0 \xC3\xBC \xE2\x82\xAC \xE6\x97\xA5";  // degree, u-umlaut, euro, CJK
  ASSERT_TRUE(env->WriteFileAtomic(dir / name, "x"));
  EXPECT_TRUE(env->FileExists(dir / name));
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{name});
}

TEST(Files, ModuleAndHostPaths) {
  Env* env = Env::Default();
  WideString host = env->HostExecutablePath();
  ASSERT_FALSE(host.empty());
  EXPECT_TRUE(env->FileExists(host));
  // The tests link the platform layer into the program itself.
  WideString folder = env->ModuleFolder();
  ASSERT_FALSE(folder.empty());
  // ModuleFolder returns no trailing separator, so code that builds a path from it must add one.
  EXPECT_NE(folder.back(), env->PathSeparator());
  EXPECT_EQ(host.substr(0, host.find_last_of(env->PathSeparator())), folder);
  EXPECT_TRUE(env->IsDirectory(env->UserDataFolder()));
}

TEST(Files, WriteAccessOfFolders) {
  TempFolder dir;
  Env* env = Env::Default();
  EXPECT_TRUE(env->CanWriteFolder(dir.path()));
  // A trailing separator must not change the answer.
  EXPECT_TRUE(env->CanWriteFolder(dir.path() + env->PathSeparator()));
  EXPECT_FALSE(env->CanWriteFolder(dir / "missing"));
}

// What may be loaded from an installation: every place from the file up to the top folder
// changeable by its owner only, judged where links lead.
TEST(Files, InstallationFilesAreThoseNoOtherUserCanChange) {
  Env* env = Env::Default();
  if (env->PathSeparator() == u'\\') GTEST_SKIP() << "mode bits and links of POSIX; Windows through the loader's tests";
  namespace fs = std::filesystem;
  using P = fs::perms;
  // These are the modes 0755 for folders and 0644 for the file: others may read, but the owner
  // alone may write.
  const P folder = P::owner_all | P::group_read | P::group_exec | P::others_read | P::others_exec;
  const P file = P::owner_read | P::owner_write | P::group_read | P::others_read;
  // Each case starts from an accepted layout and spoils one thing, so a refusal can be traced to
  // that change.
  struct Case {
    const char* what;
    std::function<void(const fs::path& top)> spoil;  // the layout is top/lib/x.so
    bool accepted;
  } cases[] = {
      {"owner-only folders and file", [](const fs::path&) {}, true},
      {"the file writable by its group", [](const fs::path& t) { fs::permissions(t / "lib" / "x.so", P::group_write, fs::perm_options::add); }, false},
      {"its folder writable by others", [](const fs::path& t) { fs::permissions(t / "lib", P::others_write, fs::perm_options::add); }, false},
      {"the top folder sticky and open to all", [](const fs::path& t) { fs::permissions(t, P::all | P::sticky_bit); }, false},
      {"the file missing", [](const fs::path& t) { fs::remove(t / "lib" / "x.so"); }, false},
      {"a link to a file in a folder open to all",
       [](const fs::path& t) {
         // The folder holding the link stays well protected, but the link's target lies in a
         // folder where anyone could swap the file. Judging just the path as written would accept
         // it.
         fs::create_directory(t / "open");
         fs::permissions(t / "open", P::all);
         fs::rename(t / "lib" / "x.so", t / "open" / "x.so");
         fs::create_symlink(t / "open" / "x.so", t / "lib" / "x.so");
       },
       false},
      {"the file's folder a link to a folder open to all",
       [](const fs::path& t) {
         // Here a folder on the way is the link, so links have to be followed at every level and
         // not just for the file itself.
         fs::rename(t / "lib", t / "real");
         fs::permissions(t / "real", P::all);
         fs::create_directory_symlink(t / "real", t / "lib");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder per case, because spoil moves and relinks parts of the layout.
    TempFolder dir;
    fs::path top = fs::path(dir.path()) / "install";
    fs::create_directories(top / "lib");
    std::ofstream(top / "lib" / "x.so") << "x";
    // Set explicitly because the modes of newly created files and folders depend on the process's
    // umask.
    fs::permissions(top, folder);
    fs::permissions(top / "lib", folder);
    fs::permissions(top / "lib" / "x.so", file);
    c.spoil(top);
    EXPECT_EQ(env->IsInstallationFile((top / "lib" / "x.so").u16string(), top.u16string()), c.accepted);
  }
}

TEST(Files, ReadableByOthers) {
  Env* env = Env::Default();
  if (env->PathSeparator() == u'\\') GTEST_SKIP() << "mode bits of POSIX";
  namespace fs = std::filesystem;
  TempFolder dir;
  fs::path f = fs::path(dir.path()) / "secrets.ini";
  std::ofstream(f) << "x";
  fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(env->ReadableByOthers(f.u16string()));
  // Read access for the group is enough to count as readable by others.
  fs::permissions(f, fs::perms::group_read, fs::perm_options::add);
  EXPECT_TRUE(env->ReadableByOthers(f.u16string()));
  // A missing file is reported as not readable by others, so the answer false does not prove that
  // the file exists.
  EXPECT_FALSE(env->ReadableByOthers((fs::path(dir.path()) / "missing").u16string()));
}

}  // namespace
}  // namespace orl
