#include "tests/services/service_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "services/crypto_loader.h"
#include "services/update_check.h"

namespace orl::testing {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  fs::path base = fs::temp_directory_path();
  for (;;) {
    fs::path p = base / ("orl-services-" + std::to_string(Env::Default()->Random()) + "-" +
                         std::to_string(counter++));
    if (fs::create_directory(p)) {
      path_ = p;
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
  fs::create_directories(path.parent_path());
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
  fs::create_directories(install() / "bin");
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
                                   const Bytes& stdinData, int* exitCode) {
  ++runs;
  ranProgram = program;
  ranArgs = args;
  ranStdin = stdinData;
  return EnvWrapper::RunProcessAndWait(program, args, stdinData, exitCode);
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

int Shell(const std::string& command) { return std::system(command.c_str()); }

bool HaveCryptoTools() {
  static const bool have = !WindowsBuild() && Shell("openssl version >/dev/null 2>&1") == 0 &&
                           Shell("7za i >/dev/null 2>&1") == 0;
  return have;
}

namespace {

TestKeys MakeKeys(const char* exponentOption = "") {
  if (!HaveCryptoTools()) return {};  // no keys without the tools; the caller skips
  static TempFolder folder;  // lives for the program
  static int n = 0;
  TestKeys k;
  fs::path dir = folder.path() / std::to_string(n++);
  fs::create_directories(dir);
  k.privateFile = dir / "private.pem";
  k.publicSpkiFile = dir / "public.pem";
  fs::path pkcs1 = dir / "public-pkcs1.pem";
  std::string q = "'";
  bool ok = Shell(std::string("openssl genrsa -traditional ") + exponentOption + " -out " + q + k.privateFile.string() + q + " 2048 2>/dev/null") == 0 &&
            Shell("openssl rsa -in " + q + k.privateFile.string() + q + " -RSAPublicKey_out -out " + q +
                  pkcs1.string() + q + " 2>/dev/null") == 0 &&
            Shell("openssl rsa -in " + q + k.privateFile.string() + q + " -pubout -out " + q +
                  k.publicSpkiFile.string() + q + " 2>/dev/null") == 0;
  EXPECT_TRUE(ok) << "openssl could not make a test key";
  k.privatePem = ReadFile(k.privateFile).value_or("");
  k.publicPkcs1Pem = ReadFile(pkcs1).value_or("");
  k.publicSpkiPem = ReadFile(k.publicSpkiFile).value_or("");
  return k;
}

// Runs openssl with the input written to a file and returns what it wrote to the
// output file. The input goes after "-in", or last on the line when positional.
std::string OpensslFilter(const std::string& arguments, const std::string& input, bool positional = false) {
  TempFolder t;
  fs::path in = t.path() / "in", out = t.path() / "out";
  WriteFile(in, input);
  std::string io = positional ? " -out '" + out.string() + "' '" + in.string() + "'"
                              : " -in '" + in.string() + "' -out '" + out.string() + "'";
  if (Shell("openssl " + arguments + io + " 2>/dev/null") != 0) return {};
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
  static const TestKeys k = MakeKeys("-3");
  return k;
}

std::string OpensslSign(const TestKeys& keys, const std::string& message) {
  // rsautl pads any message up to the key size - 11; pkeyutl takes only digest sizes.
  return OpensslFilter("rsautl -sign -inkey '" + keys.privateFile.string() + "'", message);
}

std::string OpensslRaw(const TestKeys& keys, const std::string& block) {
  return OpensslFilter("rsautl -sign -raw -inkey '" + keys.privateFile.string() + "'", block);
}

std::string OpensslRecover(const TestKeys& keys, const std::string& signature) {
  return OpensslFilter("pkeyutl -verifyrecover -pubin -inkey '" + keys.publicSpkiFile.string() +
                           "' -pkeyopt rsa_padding_mode:pkcs1",
                       signature);
}

std::string OpensslDigest(const char* algorithm, const std::string& data) {
  return OpensslFilter(std::string("dgst -") + algorithm + " -binary", data, true);
}

}  // namespace orl::testing
