// Helpers of the store's unit tests: an Env that records and replaces the operations
// the store uses, a temporary folder, and trees built from description texts.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/env_wrapper.h"
#include "settings/description_parser.h"
#include "settings/folder.h"

namespace orl::storetest {

// A fresh folder below the system's temporary folder, removed with its contents.
class TempFolder {
 public:
  TempFolder() {
    auto base = std::filesystem::temp_directory_path();
    for (uint32_t n = Env::Default()->Random();; ++n) {
      path_ = base / ("orl-store-" + std::to_string(n));
      std::error_code ec;
      if (std::filesystem::create_directory(path_, ec)) break;
    }
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  WideString Wide(const std::string& name = "") const { return (name.empty() ? path_ : path_ / name).u16string(); }

 private:
  std::filesystem::path path_;
};

// Replaces what a test names, forwards everything else to the system's Env, and
// records the debug channel, thread starts and sleeps.
class RecordingEnv : public EnvWrapper {
 public:
  std::map<std::string, std::string> envVars;       // answered instead of the real ones
  WideString moduleFolder;                          // when not empty
  std::set<WideString> failingWrites;               // WriteFileAtomic fails for these paths
  std::function<bool(const WideString&)> canWrite;  // replaces CanWriteFolder when set
  bool runThreadsInline = false;

  std::vector<std::string> debugLines;
  std::vector<WideString> removed;
  std::vector<uint32_t> sleeps;
  int threadsStarted = 0;
  bool lastThreadHeldModule = false;

  std::string GetEnvVar(const char* name) override {
    auto it = envVars.find(name);
    return it != envVars.end() ? it->second : EnvWrapper::GetEnvVar(name);
  }
  WideString ModuleFolder() override { return moduleFolder.empty() ? EnvWrapper::ModuleFolder() : moduleFolder; }
  bool WriteFileAtomic(const WideString& path, const Bytes& data) override {
    if (failingWrites.count(path)) return false;
    return EnvWrapper::WriteFileAtomic(path, data);
  }
  bool CanWriteFolder(const WideString& folder) override {
    return canWrite ? canWrite(folder) : EnvWrapper::CanWriteFolder(folder);
  }
  bool RemoveFile(const WideString& path) override {
    removed.push_back(path);
    return EnvWrapper::RemoveFile(path);
  }
  void DebugOutput(const std::string& text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    debugLines.push_back(text);
  }
  void SleepMillis(uint32_t ms) override { sleeps.push_back(ms); }
  std::unique_ptr<ThreadHandle> StartThread(std::function<void()> fn, bool holdsModule) override {
    ++threadsStarted;
    lastThreadHeldModule = holdsModule;
    if (runThreadsInline) {
      fn();
      return nullptr;
    }
    return EnvWrapper::StartThread(std::move(fn), holdsModule);
  }

 private:
  std::mutex mutex_;
};

inline Ref<IFolder> Tree(const std::u16string& text) { return ParseSettingsDescription(text); }

inline bool WriteBytes(const std::filesystem::path& p, const Bytes& data) {
  return Env::Default()->WriteFileAtomic(p.u16string(), data);
}
inline Bytes ReadBytes(const std::filesystem::path& p) {
  Bytes b;
  Env::Default()->ReadFile(p.u16string(), &b);
  return b;
}

}  // namespace orl::storetest
