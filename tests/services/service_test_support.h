// Shared pieces of the online-service tests: a fake installation in a temporary folder,
// an Env that points the library at it and at a loopback web service, and RSA keys made
// with the openssl command line.
//
// The independent tools (openssl, 7za) are started by argument vector through the
// platform layer, with their output in the program's log file "<program>-tools.log" in
// the working folder. Natively they are the system's; the Windows build takes
// openssl.exe, 7za.exe and libcrypto64.dll from the folder named by ORL_TEST_WIN_TOOLS
// (scripts/wintools.sh builds them, scripts/test.sh names them; when it could not,
// ORL_TEST_WIN_TOOLS_MISSING holds the reason), and each ServiceEnv installs the DLL
// where the engine's own search finds it, the installation's "OpenSSL" folder.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/env_wrapper.h"
#include "tests/fakes/webservice.h"

namespace orl::testing {

// A temporary folder, removed with everything in it when destroyed. It is writable by
// its owner only, as the engine wants the folders it loads code from.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& path() const { return path_; }
  WideString Wide(const std::string& relative = "") const;

 private:
  std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& path, const std::string& data);
std::optional<std::string> ReadFile(const std::filesystem::path& path);

// The services' view of the machine, installed as Env::Current() for its lifetime:
//   <root>/install/bin/host      the host executable (so <root>/install is the installation)
//   <root>/install/bin           the library's folder
//   <root>/install/OpenSSL       the Windows build's libcrypto64.dll, when there are tools
// The services' configuration (ORL_SERVICE_*) comes only from `vars`, never from the
// real environment; local drives only from `driveRoots`; the UTC clock stands at `utc`;
// libcrypto can be hidden. No monitors are connected, so that two default trees built
// one after the other are alike on every system (a detected monitor's device folder
// gets a new identifier each time).
class ServiceEnv : public EnvWrapper {
 public:
  ServiceEnv();
  ~ServiceEnv() override;

  std::filesystem::path install() const { return temp_.path() / "install"; }
  std::filesystem::path Root() const { return temp_.path(); }
  WideString InstallFile(const std::string& name) const;
  // Puts the 7-Zip tool where the engine looks for it, the installation's "7z" folder.
  void InstallSevenZip();

  WideString HostExecutablePath() override;
  WideString ModuleFolder() override;
  std::string GetEnvVar(const char* name) override;
  std::vector<WideString> LocalDriveRoots() override { return driveRoots; }
  std::vector<MonitorInfo> EnumMonitors() override { return {}; }
  bool EnumDisplayDevice(const WideString&, uint32_t, bool, DisplayDevice*) override { return false; }
  LocalTime UtcNow() override { return utc; }
  std::unique_ptr<DynamicLibrary> OpenLibrary(const WideString& path) override;
  bool RunProcessAndWait(const WideString& program, const std::vector<WideString>& args, const Bytes& stdinData,
                         int* exitCode, const WideString& outputFile) override;

  // Points the configuration at the service with its accounts.
  void UseService(const fakes::FakeWebService& service);

  std::map<std::string, std::string> vars;
  std::vector<WideString> driveRoots;
  LocalTime utc{2024, 2, 29, 23, 59, 58};
  bool hideCrypto = false;
  // The last process run: program, arguments and standard input.
  WideString ranProgram;
  std::vector<WideString> ranArgs;
  Bytes ranStdin;
  WideString ranOutputFile;
  int runs = 0;

 private:
  TempFolder temp_;
  Env* previous_;
};

// The accounts the tests give the service and the configuration.
inline constexpr char kDbUser[] = "tarn-db";
inline constexpr char kDbPassword[] = "db-secret";
inline constexpr char kMailUser[] = "tarn-mail";
inline constexpr char kMailPassword[] = "mail-secret";
// Starts a service with both accounts; fails the test when it cannot listen.
std::unique_ptr<fakes::FakeWebService> StartWebService(fakes::FakeWebService::Scheme scheme);

// Whether this run has libcrypto and the openssl and 7za command lines; when not, why
// not (the text of a skipped case).
bool HaveCryptoTools();
std::string CryptoToolsMissing();
// The exit code of a program in which cases were skipped for want of the tools and none
// failed (ctest's SKIP_RETURN_CODE of the services tests).
inline constexpr int kSkippedExitCode = 77;
// Whether the tools were named for this run: always natively, in the Windows build
// when ORL_TEST_WIN_TOOLS is set.
bool CryptoToolsExpected();
// Runs "openssl" or "7za" with the arguments (UTF-8; paths through PathArg); true when
// it ends with exit code 0. Its output goes to the log file; a failure shows it.
bool RunTool(const std::string& tool, const std::vector<std::string>& args);
std::string PathArg(const std::filesystem::path& path);
// True on a system with "\" separators (the Windows build).
bool WindowsBuild();

// A 2048-bit key pair made once per test program with the openssl command line.
struct TestKeys {
  std::string privatePem;        // PKCS#1 "RSA PRIVATE KEY"
  std::string publicPkcs1Pem;    // "RSA PUBLIC KEY"
  std::string publicSpkiPem;     // "PUBLIC KEY"
  std::filesystem::path privateFile, publicSpkiFile;
};
const TestKeys& Keys();        // the maker's key (assistance and update)
const TestKeys& OtherKeys();   // an unrelated key
const TestKeys& SmallExponentKeys();  // a key with the public exponent 3

// PKCS#1 type 1 signature (private encryption) of message made by the openssl command
// line; the independent check of the library's own signing.
std::string OpensslSign(const TestKeys& keys, const std::string& message);
// The key-sized block raised with the private key, without any padding.
std::string OpensslRaw(const TestKeys& keys, const std::string& block);
// The message recovered from a signature by the openssl command line; empty on failure.
std::string OpensslRecover(const TestKeys& keys, const std::string& signature);
// SHA-256 / MD5 through the openssl command line (raw bytes).
std::string OpensslDigest(const char* algorithm, const std::string& data);

// The last request the service received (an empty one when none), and a field of a
// request ("<not sent>" when absent), so that a failed exchange fails the test cleanly.
fakes::ServiceRequest LastRequest(const fakes::FakeWebService& service);
std::string FieldOf(const fakes::ServiceRequest& request, const std::string& name);

}  // namespace orl::testing
