// The Windows implementation of Env. Each group of services is defined in its own
// file of this folder (files.cpp, registry.cpp, tcp.cpp, http.cpp, displays.cpp, ...).
#pragma once

#include "platform/env.h"

namespace orl {

class Win32Env final : public Env {
 public:
  char16_t PathSeparator() const override;
  bool FileExists(const WideString& path) override;
  bool IsDirectory(const WideString& path) override;
  bool ReadFile(const WideString& path, Bytes* out, size_t maxBytes = SIZE_MAX) override;
  bool WriteFileAtomic(const WideString& path, const Bytes& data) override;
  bool RemoveFile(const WideString& path) override;
  bool RenameFile(const WideString& from, const WideString& to) override;
  bool CreateDirectories(const WideString& path) override;
  bool ListFolder(const WideString& path, std::vector<DirEntry>* out) override;
  bool LinkFile(const WideString& existing, const WideString& newPath) override;
  bool FileStatus(const WideString& path, FileStatusInfo* out) override;
  bool ReadFileHead(const WideString& path, size_t maxBytes, Bytes* out) override;
  WideString ModuleFolder() override;
  WideString HostExecutablePath() override;
  bool CanWriteFolder(const WideString& folder) override;
  bool IsInstallationFile(const WideString& path, const WideString& top) override;
  bool ReadableByOthers(const WideString& path) override;
  WideString UserDataFolder() override;
  std::string GetEnvVar(const char* name) override;
  bool RegReadValue(RegistryHive hive, const WideString& key, const WideString& name, Bytes* data, RegistryType* type) override;
  bool RegWriteValue(RegistryHive hive, const WideString& key, const WideString& name, RegistryType type, const Bytes& data) override;
  bool RegRemoveValue(RegistryHive hive, const WideString& key, const WideString& name) override;
  bool RegEnumSubKeys(RegistryHive hive, const WideString& key, std::vector<WideString>* out) override;
  uint32_t TickCount() override;
  uint64_t NowMillis() override;
  void SleepMillis(uint32_t ms) override;
  LocalTime Now() override;
  std::unique_ptr<ThreadHandle> StartThread(std::function<void()> fn, bool holdsModule) override;
  uint32_t Random() override;
  bool StartHiddenProcess(const WideString& commandLine) override;
  bool RunProcessAndWait(const WideString& program, const std::vector<WideString>& args, const Bytes& stdinData, int* exitCode,
                         const WideString& outputFile) override;
  std::vector<MonitorInfo> EnumMonitors() override;
  bool EnumDisplayDevice(const WideString& parent, uint32_t index, bool interfaceName, DisplayDevice* out) override;
  uint32_t SystemVolumeSerial() override;
  std::unique_ptr<TcpConnection> TcpConnect(const std::string& ipv4, uint16_t port, uint32_t timeoutMs) override;
  HttpResult HttpPostForm(const std::string& url, const std::vector<FormField>& fields, const std::string& user, const std::string& password) override;
  bool HttpDownload(const std::string& url, const WideString& path, uint64_t maxBytes, uint64_t* received) override;
  std::vector<WideString> LocalDriveRoots() override;
  std::unique_ptr<DynamicLibrary> OpenLibrary(const WideString& path) override;
  ComAutomation* Com() override;
  void DebugOutput(const std::string& text) override;
};

}  // namespace orl
