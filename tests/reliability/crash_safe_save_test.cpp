// Crash-safe saving, shown with real processes: a child saves in a loop (one Set after
// the other, telling the parent each revision it has stored) and the parent kills it
// with SIGKILL at random moments. After every kill a new handle must load a complete
// tree whose revision is the last acknowledged one or the one that was being saved,
// with the text that revision stored; never the defaults because a copy was torn.
//
// Saves keep the revisions they replace (the history is on by default): after every kill
// each kept entry must be a whole blob of the revision its name gives, and two
// processes saving at once must leave the settings file and the history whole.
//
// A further test lets the real platform run out of room in the middle of the blob (a
// file-size limit makes the writes come up short) and checks what the disk holds then.
//
// fork, SIGKILL and resource limits are POSIX; the Windows build skips these tests.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

#include "tests/reliability/reliability_support.h"

#if __has_include(<sys/wait.h>)
#define ORL_HAVE_FORK 1
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace orl::reliability {
namespace {

using orltest::ExportBlob;
using orltest::Handle;
using orltest::ReadFileBytes;
using orltest::ReadRegistryValue;
using orltest::Revision;
using orltest::RevisionOf;

const char* const kPath = kFreeTexts[1];

std::string TextOfRevision(int64_t r) { return "rev" + std::to_string(r); }

// The history entries beside file: revision and bytes, in no order.
std::vector<std::pair<int64_t, Bytes>> HistoryEntries(const std::filesystem::path& file) {
  std::vector<std::pair<int64_t, Bytes>> out;
  const std::filesystem::path folder = file.string() + ".history";
  if (!std::filesystem::exists(folder)) return out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    Bytes b;
    EXPECT_TRUE(ReadFileBytes(e.path(), &b));
    out.emplace_back(std::stoll(e.path().stem().string()), b);
  }
  return out;
}

// Every entry is a whole settings blob of its revision whose tree holds that revision's
// text; checkTrees imports each into a handle that saves nowhere (slower).
void ExpectWholeHistory(const std::filesystem::path& file, size_t blobSize, bool checkTrees) {
  for (const auto& [revision, bytes] : HistoryEntries(file)) {
    SCOPED_TRACE("kept revision " + std::to_string(revision));
    ASSERT_EQ(RevisionOf(bytes), revision);
    ASSERT_TRUE(bytes.size() >= blobSize && bytes.size() <= blobSize + 64) << bytes.size() << " bytes";
    if (!checkTrees) continue;
    Handle scratch;
    ASSERT_TRUE(orlSettings_Import(scratch, bytes.data(), static_cast<int32_t>(bytes.size())));
    if (revision > 2) ASSERT_EQ(ReadText(scratch, kPath), TextOfRevision(revision));
  }
}

class CrashSafeSaveTest : public orltest::StoreTest {
 protected:
  void SetUp() override {
#ifndef ORL_HAVE_FORK
    GTEST_SKIP() << "killing a saving child process needs POSIX fork and signals; not run on Windows";
#endif
    StoreTest::SetUp();
  }
};

#ifdef ORL_HAVE_FORK

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The child: loads the settings and saves revision after revision, each with a text
// naming its revision, acknowledging each save once the export has returned. Ends only
// by the parent's SIGKILL (or with a code naming what went wrong).
[[noreturn]] void SaveInALoop(const Text& file, int ackFd) {
  orlHandle h = orlSettings_Init(file.c_str(), nullptr, nullptr);
  int64_t revision = 0;
  if (!h || !orlSettings_GetRevision(h, &revision)) _exit(3);
  for (;;) {
    const int64_t next = revision + 1;
    if (!orlSettings_SetString(h, T(kPath).c_str(), T(TextOfRevision(next)).c_str())) _exit(4);
    if (!orlSettings_GetRevision(h, &revision) || revision != next) _exit(5);
    if (!WriteAll(ackFd, &revision, sizeof revision)) _exit(6);
  }
}

// Reads one acknowledgement; false at the end of the pipe.
bool ReadAck(int fd, int64_t* revision) {
  char buf[sizeof(int64_t)];
  size_t got = 0;
  while (got < sizeof buf) {
    ssize_t n = ::read(fd, buf + got, sizeof buf - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  std::memcpy(revision, buf, sizeof buf);
  return true;
}

TEST_F(CrashSafeSaveTest, KilledWhileSavingTheNextHandleLoadsTheLastOrTheOneInFlight) {
  const int kills = ScaledCount("ORL_RELIABILITY_KILLS", 200);
  const Text file = SettingsFileText();
  {
    Handle h(file);
    ASSERT_TRUE(orlSettings_SetString(h, T(kPath).c_str(), T(TextOfRevision(2)).c_str()));
    ASSERT_EQ(Revision(h), 2);
  }
  const size_t blobSize = [&] {
    Bytes b;
    ReadFileBytes(SettingsFile(), &b);
    return b.size();
  }();
  ASSERT_GT(blobSize, 1000u);

  std::mt19937 random(static_cast<uint32_t>(::getpid()));
  int64_t stored = 2;  // the revision the copies held when the child started
  int inFlight = 0;    // kills after which the save being written had made it
  int duringLoad = 0;  // kills before the child's first save
  // How long the child takes to load and to save once, measured as it goes, so that
  // the kills fall anywhere in those stretches however fast the build is.
  using Clock = std::chrono::steady_clock;
  Clock::duration loadTime = std::chrono::milliseconds(10), saveTime = std::chrono::milliseconds(5);
  for (int kill = 0; kill < kills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      SaveInALoop(file, fds[1]);
    }
    ::close(fds[1]);

    // Let it acknowledge 0 to 3 saves, then kill it at a random point of its load (no
    // acknowledgement asked for) or of the save that follows the last one (busy
    // waiting: the moment is the child's, no clock of the engine is involved).
    const Clock::time_point start = Clock::now();
    int64_t acked = stored;
    const int wanted = static_cast<int>(random() % 4);
    bool open = true;
    Clock::time_point last = start;
    for (int i = 0; i < wanted && open; ++i) {
      open = ReadAck(fds[0], &acked);
      const Clock::time_point now = Clock::now();
      if (open && i == 0) loadTime = (loadTime + (now - start)) / 2;
      if (open && i > 0) saveTime = (saveTime + (now - last)) / 2;
      last = now;
    }
    const Clock::duration stretch = wanted == 0 ? loadTime + saveTime : saveTime;
    const Clock::time_point at = Clock::now() + stretch * static_cast<int>(random() % 1000) / 1000;
    while (Clock::now() < at) {
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    int64_t late;
    while (ReadAck(fds[0], &late)) acked = late;  // acknowledged before the kill landed
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child ended by itself with code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

    Handle h(file);
    const int64_t loaded = Revision(h);
    ASSERT_TRUE(loaded == acked || loaded == acked + 1)
        << "loaded revision " << loaded << ", last acknowledged " << acked;
    ASSERT_EQ(ReadText(h, kPath), TextOfRevision(loaded));
    ASSERT_TRUE(orlSettings_PathExists(h, T("processing\\deinterlacing").c_str()));
    // The whole tree, not a part of it (the text grows by a digit now and then).
    const size_t size = ExportBlob(h).size();
    ASSERT_TRUE(size >= blobSize && size <= blobSize + 64) << size << " bytes, first save " << blobSize;
    ExpectWholeHistory(SettingsFile(), blobSize, false);
    if (loaded == acked + 1) ++inFlight;
    if (loaded == stored) ++duringLoad;
    stored = loaded;
  }
  // A write cut off by the kill leaves its temporary file behind (hidden, never read)
  // until the next save, which removes the temporary files that no live writer holds,
  // beside the settings file and beside the registry value alike.
  auto leftovers = [&] {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
      if (e.path().filename() != "settings.bin" && e.path().filename() != "settings.bin.history") ++n;
    const std::string root = orl::Env::Default()->GetEnvVar("ORL_REGISTRY_ROOT");
    const std::filesystem::path key = std::filesystem::path(root) / "HKCU/Software/Kelbrin/Orlenta";
    if (!root.empty())
      for (const auto& e : std::filesystem::directory_iterator(key))
        if (e.path().filename().string()[0] == '.') ++n;
    return n;
  };
  const int left = leftovers();
  {
    Handle h(file);
    ASSERT_TRUE(orlSettings_SetString(h, T(kPath).c_str(), T("after the kills").c_str()));
  }
  const int after = leftovers();
  EXPECT_EQ(after, 0);
  const size_t kept = HistoryEntries(SettingsFile()).size();
  EXPECT_EQ(kept, 50u);
  ExpectWholeHistory(SettingsFile(), blobSize, true);
  std::printf("[ figures ] %d kills survived; %d left the save in flight stored, %d hit before a first save; "
              "last revision %lld; %d temporary files left before the next save, %d after it; %zu revisions kept\n",
              kills, inFlight, duringLoad, static_cast<long long>(stored), left, after, kept);
  RecordProperty("kills", kills);
}

TEST_F(CrashSafeSaveTest, TwoProcessesSavingAtOnceLeaveTheFileAndTheHistoryWhole) {
  const Text file = SettingsFileText();
  {
    Handle h(file);
    ASSERT_TRUE(orlSettings_SetString(h, T(kPath).c_str(), T(TextOfRevision(2)).c_str()));
  }
  Bytes first;
  ASSERT_TRUE(ReadFileBytes(SettingsFile(), &first));
  const int saves = ScaledCount("ORL_RELIABILITY_SAVES", 60);
  // Each child says on `ready` that it has loaded the file, then waits until `go` is
  // closed: without that, a child that loads late starts from the other's saves.
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  pid_t children[2];
  for (pid_t& child : children) {
    child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Both start from revision 2 and save the same revisions, each with the text of
      // its revision, so whichever file a save replaces holds its revision's text.
      ::close(ready[0]);
      ::close(go[1]);
      orlHandle h = orlSettings_Init(file.c_str(), nullptr, nullptr);
      int64_t revision = 0;
      if (!h || !orlSettings_GetRevision(h, &revision)) _exit(3);
      char byte = 1, none;
      if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &none, 1) != 0) _exit(6);
      for (int i = 0; i < saves; ++i) {
        if (!orlSettings_SetString(h, T(kPath).c_str(), T(TextOfRevision(revision + 1)).c_str())) _exit(4);
        if (!orlSettings_GetRevision(h, &revision)) _exit(5);
      }
      _exit(0);
    }
  }
  ::close(ready[1]);
  ::close(go[0]);
  char loaded[2];
  size_t got = 0;
  while (got < sizeof loaded) {
    ssize_t n = ::read(ready[0], loaded + got, sizeof loaded - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(ready[0]);
  ::close(go[1]);  // both loaded (or one failed and exits): the saves begin
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  ASSERT_EQ(got, sizeof loaded);
  Handle h(file);
  EXPECT_EQ(Revision(h), 2 + saves);
  EXPECT_EQ(ReadText(h, kPath), TextOfRevision(2 + saves));
  const auto kept = HistoryEntries(SettingsFile());
  EXPECT_GE(kept.size(), 40u);
  EXPECT_LE(kept.size(), 50u);
  ExpectWholeHistory(SettingsFile(), first.size(), true);
}

TEST_F(CrashSafeSaveTest, AWriteCutShortByAFullDiskLeavesBothCopiesAsTheyWere) {
  {
    Handle h(SettingsFileText());
    ASSERT_TRUE(orlSettings_SetString(h, T(kPath).c_str(), T("before").c_str()));
  }
  Bytes fileBefore, registryBefore;
  ASSERT_TRUE(ReadFileBytes(SettingsFile(), &fileBefore));
  ASSERT_TRUE(ReadRegistryValue(u"Settings", &registryBefore));
  ASSERT_GT(fileBefore.size(), 8192u);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Every file may grow to 4 KiB only: both writes of the save come up short.
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    orlHandle h = orlSettings_Init(SettingsFileText().c_str(), nullptr, nullptr);
    if (!orlSettings_SetString(h, T(kPath).c_str(), T("after").c_str())) _exit(3);
    int64_t r = 0;
    if (!orlSettings_GetRevision(h, &r) || r != 3) _exit(4);
    if (ReadText(h, kPath) != "after") _exit(5);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  Bytes fileAfter, registryAfter;
  ASSERT_TRUE(ReadFileBytes(SettingsFile(), &fileAfter));
  ASSERT_TRUE(ReadRegistryValue(u"Settings", &registryAfter));
  EXPECT_EQ(fileAfter, fileBefore);
  EXPECT_EQ(registryAfter, registryBefore);
  // No half-written temporary file is left beside the settings (the history folder
  // holds revision 2, which the failed save had kept first).
  for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
    if (e.path().filename() != "settings.bin.history") EXPECT_EQ(e.path().filename(), "settings.bin");
  Handle h(SettingsFileText());
  EXPECT_EQ(Revision(h), 2);
  EXPECT_EQ(ReadText(h, kPath), "before");
}

#else

TEST_F(CrashSafeSaveTest, KilledWhileSavingTheNextHandleLoadsTheLastOrTheOneInFlight) {}

#endif

}  // namespace
}  // namespace orl::reliability
