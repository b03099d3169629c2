#include "tests/services/service_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "services/crypto_loader.h"
#include "services/update_check.h"

namespace orl::testing {

namespace fs = std::filesystem;

namespace {

// Writable by the owner only (a folder, or a program or library in one); on Windows only
// the read-only attribute follows from it.
void Protect(const fs::path& path) {
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec,
                  fs::perm_options::replace);
}

void MakeProtectedFolders(const fs::path& path) {
  fs::create_directories(path);
  Protect(path);
}

// The folder of ORL_TEST_WIN_TOOLS as a Windows path: the test command names it as a
// Unix path, which Wine shows on drive Z:.
WideString WindowsToolsFolder() {
  std::string v = Env::Default()->GetEnvVar("ORL_TEST_WIN_TOOLS");
  while (v.size() > 1 && (v.back() == '/' || v.back() == '\\')) v.pop_back();
  if (!v.empty() && v[0] == '/') v = "Z:" + v;
  for (char& c : v) {
    if (c == '/') c = '\\';
  }
  return Utf8ToWide(v);
}

WideString ToolProgram(const std::string& tool) {
  if (!WindowsBuild()) return Utf8ToWide(tool);  // found on PATH
  return WindowsToolsFolder() + u"\\" + Utf8ToWide(tool) + u".exe";
}

// "<program>-tools.log" in the working folder, emptied by the program's first tool run.
fs::path ToolLog() {
  WideString exe = Env::Default()->HostExecutablePath();
  std::string name = WideToUtf8(exe.substr(exe.find_last_of(u"/\\") + 1));
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) name.resize(name.size() - 4);
  return fs::current_path() / (name + "-tools.log");
}

bool RunToolLogged(const std::string& tool, const std::vector<std::string>& args, bool expectSuccess) {
  static std::mutex logMutex;
  static bool logStarted = false;
  std::vector<WideString> wide;
  std::string line = tool;
  for (const std::string& a : args) {
    wide.push_back(Utf8ToWide(a));
    line += " " + a;
  }
  TempFolder t;
  int code = -1;
  bool started = Env::Default()->RunProcessAndWait(ToolProgram(tool), wide, "", &code, t.Wide("output.txt"));
  std::string output = ReadFile(t.path() / "output.txt").value_or("");
  {
    std::lock_guard<std::mutex> lock(logMutex);
    std::ofstream log(ToolLog(), logStarted ? std::ios::app : std::ios::trunc);
    logStarted = true;
    log << "$ " << line << "\n" << output << (started ? "exit code " + std::to_string(code) : "not started") << "\n";
  }
  bool ok = started && code == 0;
  if (!ok && expectSuccess) {
    ADD_FAILURE() << line << ": " << (started ? "exit code " + std::to_string(code) : "not started") << "\n" << output;
  }
  return ok;
}

std::string FindMissingTools() {
  if (!WindowsBuild()) {
    if (RunToolLogged("openssl", {"version"}, false) && RunToolLogged("7za", {"i"}, false)) return {};
    return "needs the openssl and 7za command lines (scripts/deps.sh installs them)";
  }
  if (!CryptoToolsExpected()) {
    std::string why = Env::Default()->GetEnvVar("ORL_TEST_WIN_TOOLS_MISSING");
    return why.empty() ? "no Windows tools: ORL_TEST_WIN_TOOLS names no folder (scripts/wintools.sh builds one)" : why;
  }
  WideString folder = WindowsToolsFolder();
  for (const char* file : {"libcrypto64.dll", "openssl.exe", "7za.exe"}) {
    if (!Env::Default()->FileExists(folder + u"\\" + Utf8ToWide(file))) {
      return "the folder of ORL_TEST_WIN_TOOLS (" + WideToUtf8(folder) + ") holds no " + file;
    }
  }
  if (!RunToolLogged("openssl", {"version"}, false)) return "openssl.exe of ORL_TEST_WIN_TOOLS does not run";
  if (!RunToolLogged("7za", {"i"}, false)) return "7za.exe of ORL_TEST_WIN_TOOLS does not run";
  return {};
}

// A program whose cases all passed but some of which were skipped for want of the tools
// ends with exit code 77, which ctest reports as skipped: such a run tested less than it
// should and must not read as passed.
class ToolSkipListener : public ::testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const ::testing::TestInfo& info) override {
    const ::testing::TestResult* r = info.result();
    if (!r->Skipped() || HaveCryptoTools()) return;
    for (int i = 0; i < r->total_part_count(); ++i) {
      if (std::string(r->GetTestPartResult(i).message()).find(CryptoToolsMissing()) != std::string::npos) ++skipped_;
    }
  }
  void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
    if (!unit.Passed() || skipped_ == 0) return;
    std::printf("%d cases skipped: %s\n", skipped_, CryptoToolsMissing().c_str());
    std::fflush(stdout);
    std::_Exit(kSkippedExitCode);
  }

 private:
  int skipped_ = 0;
};

const bool g_listening = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ToolSkipListener);
  return true;
}();

}  // namespace

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  fs::path base = fs::temp_directory_path();
  for (;;) {
    fs::path p = base / ("orl-services-" + std::to_string(Env::Default()->Random()) + "-" +
                         std::to_string(counter++));
    if (fs::create_directory(p)) {
      path_ = p;
      Protect(p);
      break;
    }
  }
}

TempFolder::~TempFolder() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

WideString TempFolder::Wide(const std::string& relative) const {
  fs::path p = relative.empty() ? path_ : path_ / fs::path(relative).make_preferred();
  return WideString(p.u16string());
}

void WriteFile(const fs::path& path, const std::string& data) {
  MakeProtectedFolders(path.parent_path());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(data.data(), std::streamsize(data.size()));
}

std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

ServiceEnv::ServiceEnv() : previous_(Env::Current()) {
  MakeProtectedFolders(install() / "bin");
  if (WindowsBuild() && HaveCryptoTools()) {
    MakeProtectedFolders(install() / "OpenSSL");
    fs::copy_file(fs::path(WindowsToolsFolder()) / "libcrypto64.dll", install() / "OpenSSL" / "libcrypto64.dll");
    Protect(install() / "OpenSSL" / "libcrypto64.dll");
  }
  Env::SetCurrent(this);
  ResetCryptoForTesting();
  ResetUpdateStateForTesting();
}

ServiceEnv::~ServiceEnv() {
  Env::SetCurrent(previous_ == this ? nullptr : previous_);
  ResetCryptoForTesting();
  ResetUpdateStateForTesting();
}

WideString ServiceEnv::InstallFile(const std::string& name) const {
  return WideString((install() / fs::path(name).make_preferred()).u16string());
}

void ServiceEnv::InstallSevenZip() {
  fs::path folder = install() / "7z";
  MakeProtectedFolders(folder);
  if (WindowsBuild()) {
    fs::copy_file(fs::path(WindowsToolsFolder()) / "7za.exe", folder / "7za.exe");
    Protect(folder / "7za.exe");
    return;
  }
  std::string path = Env::Default()->GetEnvVar("PATH");
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    fs::path candidate = fs::path(path.substr(start, end - start)) / "7za";
    if (end > start && fs::exists(candidate)) {
      fs::create_symlink(candidate, folder / "7za");
      return;
    }
    start = end + 1;
  }
  ADD_FAILURE() << "no 7za on PATH";
}

WideString ServiceEnv::HostExecutablePath() {
  return WideString((install() / "bin" / (WindowsBuild() ? "host.exe" : "host")).u16string());
}

WideString ServiceEnv::ModuleFolder() { return WideString((install() / "bin").u16string()); }

std::string ServiceEnv::GetEnvVar(const char* name) {
  if (std::string(name).rfind("ORL_SERVICE_", 0) != 0) return EnvWrapper::GetEnvVar(name);
  auto it = vars.find(name);
  return it == vars.end() ? std::string() : it->second;
}

std::unique_ptr<DynamicLibrary> ServiceEnv::OpenLibrary(const WideString& path) {
  if (hideCrypto) return nullptr;
  return EnvWrapper::OpenLibrary(path);
}

bool ServiceEnv::RunProcessAndWait(const WideString& program, const std::vector<WideString>& args,
                                   const Bytes& stdinData, int* exitCode, const WideString& outputFile) {
  ++runs;
  ranProgram = program;
  ranArgs = args;
  ranStdin = stdinData;
  ranOutputFile = outputFile;
  return EnvWrapper::RunProcessAndWait(program, args, stdinData, exitCode, outputFile);
}

void ServiceEnv::UseService(const fakes::FakeWebService& service) {
  vars["ORL_SERVICE_URL"] = service.BaseUrl();
  vars["ORL_SERVICE_DB_USER"] = kDbUser;
  vars["ORL_SERVICE_DB_PASSWORD"] = kDbPassword;
  vars["ORL_SERVICE_MAIL_USER"] = kMailUser;
  vars["ORL_SERVICE_MAIL_PASSWORD"] = kMailPassword;
}

std::unique_ptr<fakes::FakeWebService> StartWebService(fakes::FakeWebService::Scheme scheme) {
  auto s = std::make_unique<fakes::FakeWebService>(scheme);
  s->SetDatabaseAccount(kDbUser, kDbPassword);
  s->SetMailAccount(kMailUser, kMailPassword);
  EXPECT_TRUE(s->Start());
  return s;
}

fakes::ServiceRequest LastRequest(const fakes::FakeWebService& service) {
  std::vector<fakes::ServiceRequest> all = service.Requests();
  return all.empty() ? fakes::ServiceRequest() : all.back();
}

std::string FieldOf(const fakes::ServiceRequest& request, const std::string& name) {
  const std::string* v = request.Field(name);
  return v ? *v : "<not sent>";
}

bool WindowsBuild() { return Env::Default()->PathSeparator() == u'\\'; }

bool CryptoToolsExpected() { return !WindowsBuild() || !Env::Default()->GetEnvVar("ORL_TEST_WIN_TOOLS").empty(); }

std::string CryptoToolsMissing() {
  static const std::string missing = FindMissingTools();
  return missing;
}

bool HaveCryptoTools() { return CryptoToolsMissing().empty(); }

bool RunTool(const std::string& tool, const std::vector<std::string>& args) {
  return RunToolLogged(tool, args, true);
}

std::string PathArg(const fs::path& path) { return WideToUtf8(WideString(path.u16string())); }

namespace {

TestKeys MakeKeys(bool smallExponent = false) {
  if (!HaveCryptoTools()) return {};  // no keys without the tools; the caller skips
  static TempFolder folder;  // lives for the program
  static int n = 0;
  TestKeys k;
  fs::path dir = folder.path() / std::to_string(n++);
  MakeProtectedFolders(dir);
  k.privateFile = dir / "private.pem";
  k.publicSpkiFile = dir / "public.pem";
  fs::path pkcs1 = dir / "public-pkcs1.pem";
  std::vector<std::string> generate = {"genrsa", "-traditional"};
  if (smallExponent) generate.push_back("-3");
  generate.insert(generate.end(), {"-out", PathArg(k.privateFile), "2048"});
  bool ok = RunTool("openssl", generate) &&
            RunTool("openssl", {"rsa", "-in", PathArg(k.privateFile), "-RSAPublicKey_out", "-out", PathArg(pkcs1)}) &&
            RunTool("openssl", {"rsa", "-in", PathArg(k.privateFile), "-pubout", "-out", PathArg(k.publicSpkiFile)});
  EXPECT_TRUE(ok) << "openssl could not make a test key";
  k.privatePem = ReadFile(k.privateFile).value_or("");
  k.publicPkcs1Pem = ReadFile(pkcs1).value_or("");
  k.publicSpkiPem = ReadFile(k.publicSpkiFile).value_or("");
  return k;
}

// Runs openssl with the input written to a file and returns what it wrote to the
// output file. The input goes after "-in", or last on the line when positional.
std::string OpensslFilter(std::vector<std::string> arguments, const std::string& input, bool positional = false) {
  TempFolder t;
  fs::path in = t.path() / "in", out = t.path() / "out";
  WriteFile(in, input);
  if (positional) {
    arguments.insert(arguments.end(), {"-out", PathArg(out), PathArg(in)});
  } else {
    arguments.insert(arguments.end(), {"-in", PathArg(in), "-out", PathArg(out)});
  }
  if (!RunTool("openssl", arguments)) return {};
  return ReadFile(out).value_or("");
}

}  // namespace

const TestKeys& Keys() {
  static const TestKeys k = MakeKeys();
  return k;
}

const TestKeys& OtherKeys() {
  static const TestKeys k = MakeKeys();
  return k;
}

const TestKeys& SmallExponentKeys() {
  static const TestKeys k = MakeKeys(true);
  return k;
}

std::string OpensslSign(const TestKeys& keys, const std::string& message) {
  // rsautl pads any message up to the key size - 11; pkeyutl takes only digest sizes.
  return OpensslFilter({"rsautl", "-sign", "-inkey", PathArg(keys.privateFile)}, message);
}

std::string OpensslRaw(const TestKeys& keys, const std::string& block) {
  return OpensslFilter({"rsautl", "-sign", "-raw", "-inkey", PathArg(keys.privateFile)}, block);
}

std::string OpensslRecover(const TestKeys& keys, const std::string& signature) {
  return OpensslFilter(
      {"pkeyutl", "-verifyrecover", "-pubin", "-inkey", PathArg(keys.publicSpkiFile), "-pkeyopt", "rsa_padding_mode:pkcs1"},
      signature);
}

std::string OpensslDigest(const char* algorithm, const std::string& data) {
  return OpensslFilter({"dgst", std::string("-") + algorithm, "-binary"}, data, true);
}

}  // namespace orl::testing
