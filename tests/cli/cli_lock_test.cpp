// Runs of the tool at the same time on the same settings: each change is one step of
// load, change and save under the settings lock, so none is lost; a lock held for the
// whole wait refuses the change with nothing written.
#include <sys/file.h>
#include <sys/stat.h>

#include "cli_test_support.h"

namespace orlclitest {
namespace {

// Boolean values of the default tree that are false, by full path.
std::vector<std::string> FalseBooleans(const nlohmann::json& folder, const std::string& path, size_t wanted) {
  std::vector<std::string> out;
  for (const auto& v : folder["values"]) {
    if (out.size() < wanted && v["kind"] == "boolean" && v["value"] == false) out.push_back(path + v["id"].get<std::string>());
  }
  for (const auto& f : folder["folders"]) {
    if (out.size() >= wanted) break;
    for (auto& p : FalseBooleans(f, path + f["id"].get<std::string>() + "\\", wanted - out.size())) out.push_back(p);
  }
  return out;
}

TEST_F(CliTest, ParallelSetsAllSurvive) {
  ASSERT_EQ(Tool({}).code, 0);
  std::vector<std::string> paths = FalseBooleans(Tool({"tree", "processing", "--json"}).Json(), "processing\\", 16);
  ASSERT_EQ(paths.size(), 16u);
  std::vector<Running> runs;
  for (const std::string& p : paths) runs.push_back(StartTool({"set", p, "true"}));
  for (const Running& r : runs) {
    Result done = Wait(r);
    EXPECT_EQ(done.code, 0) << done;
  }
  for (const std::string& p : paths) EXPECT_EQ(Tool({"get", p}).Line(), "true") << p;
  // Sixteen saves, one after the other.
  EXPECT_EQ(Tool({"--json"}).Json()["revision"], 17);
}

TEST_F(CliTest, AHeldLockTimesOutWithNothingChanged) {
  ASSERT_EQ(Tool({}).code, 0);
  std::string before = ReadFile(DefaultSettingsFile());
  fs::path lockFile = DefaultSettingsFile().string() + ".lock";
  int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  // A wait of 0 tries once, so the test waits no real time for the held lock.
  SetEnv("ORLSETTINGS_LOCK_TIMEOUT", "0");
  Result r = Tool({"set", "processing\\artifactRemoval\\debandLevel", "2"});
  ::close(fd);
  EXPECT_EQ(r.code, 1) << r;
  EXPECT_NE(r.err.find("holds the settings lock"), std::string::npos) << r;
  EXPECT_NE(r.err.find("gave up after 0 seconds"), std::string::npos) << r;
  EXPECT_TRUE(OneLine(r.err)) << r;
  EXPECT_EQ(ReadFile(DefaultSettingsFile()), before);
  // Reads need no lock, and the lock is free again once its holder is gone.
  EXPECT_EQ(Tool({"get", "processing\\artifactRemoval\\debandLevel"}).Line(), "0");
  EXPECT_EQ(Tool({"set", "processing\\artifactRemoval\\debandLevel", "2"}).code, 0);
}

mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 07777;
}

TEST_F(CliTest, TheToolsFilesAreForTheOwnerOnly) {
  mode_t old = ::umask(022);
  Result made = Tool({});
  Result exported = Tool({"export", (Dir() / "out.bin").string()});
  ::umask(old);
  ASSERT_EQ(made.code, 0) << made;
  ASSERT_EQ(exported.code, 0) << exported;
  for (const fs::path& p : {DefaultSettingsFile(), fs::path(DefaultSettingsFile().string() + ".lock"), Dir() / "out.bin"}) {
    EXPECT_EQ(ModeOf(p), 0600u) << p;
  }
  // A file that exists keeps the mode its owner gave it.
  fs::permissions(Dir() / "out.bin", fs::perms(0640));
  ASSERT_EQ(Tool({"export", (Dir() / "out.bin").string()}).code, 0);
  EXPECT_EQ(ModeOf(Dir() / "out.bin"), 0640u);
}

TEST_F(CliTest, ALinkToTheSettingsFileSharesItsLock) {
  ASSERT_EQ(Tool({}).code, 0);
  fs::path link = Dir() / "alias.bin";
  fs::create_symlink(DefaultSettingsFile(), link);
  int fd = ::open((DefaultSettingsFile().string() + ".lock").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  SetEnv("ORLSETTINGS_LOCK_TIMEOUT", "0");
  Result r = Tool({"--file", link.string(), "set", "processing\\artifactRemoval\\debandLevel", "2"});
  ::close(fd);
  EXPECT_EQ(r.code, 1) << r;
  EXPECT_NE(r.err.find("holds the settings lock \"" + DefaultSettingsFile().string() + ".lock\""), std::string::npos) << r;
  EXPECT_FALSE(fs::exists(link.string() + ".lock"));
}

TEST_F(CliTest, ALinkInTheLockFilesPlaceIsNotFollowed) {
  ASSERT_EQ(Tool({}).code, 0);
  fs::path lockFile = DefaultSettingsFile().string() + ".lock";
  fs::path elsewhere = Dir() / "someone-elses";
  fs::remove(lockFile);
  fs::create_symlink(elsewhere, lockFile);
  Result r = Tool({"set", "processing\\artifactRemoval\\debandLevel", "2"});
  EXPECT_EQ(r.code, 1) << r;
  EXPECT_NE(r.err.find("Could not create the lock file"), std::string::npos) << r;
  EXPECT_FALSE(fs::exists(elsewhere));
}

}  // namespace
}  // namespace orlclitest
