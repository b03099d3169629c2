// Runs the built orlsettings program the way a user or a script does: its own
// process, arguments without a shell, a private configuration folder and registry,
// standard output and error captured.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace orlclitest {

namespace fs = std::filesystem;

struct Result {
  int code = -1;
  std::string out, err;
  nlohmann::json Json() const {
    auto doc = nlohmann::json::parse(out, nullptr, false);
    EXPECT_FALSE(doc.is_discarded()) << "not JSON: " << out;
    return doc;
  }
  // The output without its final line feed, as a single value prints.
  std::string Line() const { return out.size() && out.back() == '\n' ? out.substr(0, out.size() - 1) : out; }
};

inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::ostream& operator<<(std::ostream& os, const Result& r) {
  return os << "exit " << r.code << "\nstdout: " << r.out << "\nstderr: " << r.err;
}

// Each test gets a fresh folder that serves as $HOME, $XDG_CONFIG_HOME and the root
// of the library's registry, so runs never see each other's settings or the
// developer's own.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    for (;;) {
      dir_ = fs::temp_directory_path() / ("orl-cli-" + std::to_string(rd()));
      std::error_code ec;
      if (fs::create_directory(dir_, ec)) break;
    }
    fs::create_directory(dir_ / "config");
    // No monitors unless a test connects some: an empty DRM connector tree.
    fs::create_directory(dir_ / "drm");
    SetEnv("ORL_DRM_ROOT", (dir_ / "drm").string());
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path Dir() const { return dir_; }
  fs::path DefaultSettingsFile() const { return dir_ / "config" / "orlSettings" / "settings.bin"; }

  // The appliance edition is the same program under the appliance's program name.
  fs::path ApplianceProgram() {
    fs::path p = dir_ / "TarnRender";
    if (!fs::exists(p)) {
      fs::copy_file(ORL_TOOL, p);
      fs::permissions(p, fs::perms::owner_all);
    }
    return p;
  }

  // An environment variable for every later run (replacing one of the same name, also
  // the test's own HOME, XDG_CONFIG_HOME and ORL_REGISTRY_ROOT).
  void SetEnv(const std::string& name, const std::string& value) { extraEnv_.push_back(name + "=" + value); }

  Result Tool(const std::vector<std::string>& args) { return Start(ORL_TOOL, args); }
  Result Appliance(const std::vector<std::string>& args) { return Start(ApplianceProgram(), args); }

  // A run started and not yet waited for, so that several can run at once.
  struct Running {
    pid_t pid = 0;
    fs::path out, err;
  };
  Running StartTool(const std::vector<std::string>& args) { return Spawn(ORL_TOOL, args); }
  Result Wait(const Running& run) {
    Result r;
    if (!run.pid) return r;
    int status = 0;
    waitpid(run.pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadFile(run.out);
    r.err = ReadFile(run.err);
    return r;
  }

 private:
  Result Start(const fs::path& program, const std::vector<std::string>& args) { return Wait(Spawn(program, args)); }

  Running Spawn(const fs::path& program, const std::vector<std::string>& args) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string s = *e;
      bool replaced = !s.rfind("HOME=", 0) || !s.rfind("XDG_CONFIG_HOME=", 0) || !s.rfind("ORL_REGISTRY_ROOT=", 0);
      for (const std::string& extra : extraEnv_) replaced = replaced || !s.rfind(extra.substr(0, extra.find('=') + 1), 0);
      if (!replaced) env.push_back(s);
    }
    env.insert(env.end(), extraEnv_.begin(), extraEnv_.end());
    // The test's own folders, unless the test set the variable itself.
    for (std::string own : {"HOME=" + dir_.string(), "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
                            "ORL_REGISTRY_ROOT=" + (dir_ / "registry").string()}) {
      bool set = false;
      for (const std::string& extra : extraEnv_) set = set || !extra.rfind(own.substr(0, own.find('=') + 1), 0);
      if (!set) env.push_back(own);
    }
    std::vector<char*> envp, argv;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string prog = program.string();
    std::vector<std::string> all{prog};
    all.insert(all.end(), args.begin(), args.end());
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    Running run;
    std::string n = std::to_string(runs_++);
    run.out = dir_ / ("stdout" + n);
    run.err = dir_ / ("stderr" + n);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, run.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, run.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int rc = posix_spawn(&run.pid, prog.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      ADD_FAILURE() << "could not start " << prog;
      run.pid = 0;
    }
    return run;
  }

  int runs_ = 0;
  fs::path dir_;
  std::vector<std::string> extraEnv_;
};

// The messages of a refused run: exactly one line on standard error.
inline bool OneLine(const std::string& err) {
  return !err.empty() && err.find('\n') == err.size() - 1;
}

}  // namespace orlclitest
