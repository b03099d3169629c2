// EnvWrapper forwards every operation to a target Env. A test derives from it and
// overrides only the operations it replaces (a manual clock, a failing write, fake
// monitors); everything else reaches the target, by default the system's own Env.
//
// The wrapper does not own its target; the target must outlive it. Installing a
// wrapper with Env::SetCurrent is the test's business (see ScopedEnv below).
#pragma once

#include "platform/env.h"

namespace orl {

class EnvWrapper : public Env {
 public:
  // The default target is the system's Env, not the one currently installed. To stack wrappers,
  // pass the outer one the inner one explicitly. The pointer must not be null, since the forwards
  // use it unchecked.
  explicit EnvWrapper(Env* target = Env::Default()) : target_(target) {}
  // Lets an override do its own work and then hand the call to the target, or lets a test reach
  // the target directly.
  Env* target() const { return target_; }

  char16_t PathSeparator() const override { return target_->PathSeparator(); }
  bool FileExists(const WideString& path) override { return target_->FileExists(path); }
  bool IsDirectory(const WideString& path) override { return target_->IsDirectory(path); }
  bool ReadFile(const WideString& path, Bytes* out, size_t maxBytes = SIZE_MAX) override {
    return target_->ReadFile(path, out, maxBytes);
  }
  bool WriteFileAtomic(const WideString& path, const Bytes& data) override {
    return target_->WriteFileAtomic(path, data);
  }
  bool RemoveFile(const WideString& path) override { return target_->RemoveFile(path); }
  bool RenameFile(const WideString& from, const WideString& to) override { return target_->RenameFile(from, to); }
  bool CreateDirectories(const WideString& path) override { return target_->CreateDirectories(path); }
  bool ListFolder(const WideString& path, std::vector<DirEntry>* out) override {
    return target_->ListFolder(path, out);
  }
  bool LinkFile(const WideString& existing, const WideString& newPath) override {
    return target_->LinkFile(existing, newPath);
  }
  bool FileStatus(const WideString& path, FileStatusInfo* out) override { return target_->FileStatus(path, out); }
  bool ReadFileHead(const WideString& path, size_t maxBytes, Bytes* out) override {
    return target_->ReadFileHead(path, maxBytes, out);
  }
  WideString ModuleFolder() override { return target_->ModuleFolder(); }
  WideString HostExecutablePath() override { return target_->HostExecutablePath(); }
  bool IsInstallationFile(const WideString& path, const WideString& top) override {
    return target_->IsInstallationFile(path, top);
  }
  bool ReadableByOthers(const WideString& path) override { return target_->ReadableByOthers(path); }
  bool CanWriteFolder(const WideString& folder) override { return target_->CanWriteFolder(folder); }
  WideString UserDataFolder() override { return target_->UserDataFolder(); }
  std::string GetEnvVar(const char* name) override { return target_->GetEnvVar(name); }

  // The output pointers go through untouched, so a null type keeps the meaning it has for the
  // target.
  bool RegReadValue(RegistryHive hive, const WideString& key, const WideString& name, Bytes* data,
                    RegistryType* type) override {
    return target_->RegReadValue(hive, key, name, data, type);
  }
  bool RegWriteValue(RegistryHive hive, const WideString& key, const WideString& name, RegistryType type,
                     const Bytes& data) override {
    return target_->RegWriteValue(hive, key, name, type, data);
  }
  bool RegRemoveValue(RegistryHive hive, const WideString& key, const WideString& name) override {
    return target_->RegRemoveValue(hive, key, name);
  }
  bool RegEnumSubKeys(RegistryHive hive, const WideString& key, std::vector<WideString>* out) override {
    return target_->RegEnumSubKeys(hive, key, out);
  }

  // The three clock operations are forwarded separately. A manual clock that overrides only
  // NowMillis still sleeps for real in SleepMillis and reports the target's TickCount, so replace
  // together those the tested code combines.
  uint32_t TickCount() override { return target_->TickCount(); }
  uint64_t NowMillis() override { return target_->NowMillis(); }
  void SleepMillis(uint32_t ms) override { target_->SleepMillis(ms); }
  LocalTime Now() override { return target_->Now(); }
  // Env has a body for this one, so leaving out the forward would still compile, but a target with
  // its own UtcNow would be bypassed in favour of the system clock.
  LocalTime UtcNow() override { return target_->UtcNow(); }
  std::unique_ptr<ThreadHandle> StartThread(std::function<void()> fn, bool holdsModule = false) override {
    // fn is this call's own copy, so it is moved on rather than copied a second time.
    return target_->StartThread(std::move(fn), holdsModule);
  }
  uint32_t Random() override { return target_->Random(); }

  bool StartHiddenProcess(const WideString& commandLine) override { return target_->StartHiddenProcess(commandLine); }
  bool RunProcessAndWait(const WideString& program, const std::vector<WideString>& args, const Bytes& stdinData,
                         int* exitCode, const WideString& outputFile) override {
    return target_->RunProcessAndWait(program, args, stdinData, exitCode, outputFile);
  }

  // Monitors are reported by two independent operations; a fake that overrides only this one
  // leaves EnumDisplayDevice describing the target's displays.
  std::vector<MonitorInfo> EnumMonitors() override { return target_->EnumMonitors(); }
  bool EnumDisplayDevice(const WideString& parent, uint32_t index, bool interfaceName, DisplayDevice* out) override {
    return target_->EnumDisplayDevice(parent, index, interfaceName, out);
  }
  uint32_t SystemVolumeSerial() override { return target_->SystemVolumeSerial(); }

  std::unique_ptr<TcpConnection> TcpConnect(const std::string& ipv4, uint16_t port, uint32_t timeoutMs) override {
    return target_->TcpConnect(ipv4, port, timeoutMs);
  }
  HttpResult HttpPostForm(const std::string& url, const std::vector<FormField>& fields, const std::string& user,
                          const std::string& password) override {
    return target_->HttpPostForm(url, fields, user, password);
  }
  bool HttpDownload(const std::string& url, const WideString& path, uint64_t maxBytes, uint64_t* received) override {
    return target_->HttpDownload(url, path, maxBytes, received);
  }
  // Like UtcNow, this has a default in Env: without the forward the wrapper would report no
  // drives, whatever the target has.
  std::vector<WideString> LocalDriveRoots() override { return target_->LocalDriveRoots(); }

  std::unique_ptr<DynamicLibrary> OpenLibrary(const WideString& path) override { return target_->OpenLibrary(path); }
  // Without this forward the default in Env would answer null and hide the target's COM support.
  ComAutomation* Com() override { return target_->Com(); }
  void DebugOutput(const std::string& text) override { target_->DebugOutput(text); }

 private:
  Env* target_;
};

// Installs env as Env::Current() for the lifetime of the object and restores the
// previous one afterwards. Tests only: not safe while other threads use the engine.
class ScopedEnv {
 public:
  // The previous Env is read in the initialiser, before the body replaces it. A null env selects
  // the system's own for the scope.
  explicit ScopedEnv(Env* env) : previous_(Env::Current()) { Env::SetCurrent(env); }
  // Current() returns Default() when nothing is installed, so that case is turned back into null.
  // Nested scopes must end in reverse order: with A and then B installed, ending B brings back A,
  // and ending A brings back the system's.
  ~ScopedEnv() { Env::SetCurrent(previous_ == Env::Default() ? nullptr : previous_); }
  // A copy would restore the previous Env a second time, possibly while another scope is active.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  Env* previous_;
};

}  // namespace orl
