// Arbitrary bytes as the projectors' configuration file. The first byte picks the
// address asked for; the rest is the file, which an Env hands to the reader in place of
// the file beside the library. Whatever the reader takes must come from the file: the
// password and community are values of its lines, the form one of the known ones.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/env_wrapper.h"
#include "platform/ini_text.h"
#include "projector/ipv4_address.h"
#include "projector/projector_config.h"

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

class ConfigEnv : public orl::EnvWrapper {
 public:
  orl::Bytes file;
  std::string GetEnvVar(const char* name) override {
    if (std::string(name) == "ORL_PROJECTOR_CONFIG") return "/nonexistent-orl-fuzz/orlProjectors.ini";
    return EnvWrapper::GetEnvVar(name);
  }
  bool ReadFile(const orl::WideString&, orl::Bytes* out, size_t maxBytes) override {
    if (file.size() > maxBytes) return false;
    *out = file;
    return true;
  }
};

ConfigEnv* g_env = nullptr;

// A value the reader may give: empty, or the value of one of the file's lines.
bool IsLineValue(const std::string& value, const std::vector<orl::IniEntry>& entries) {
  if (value.empty()) return true;
  for (const orl::IniEntry& e : entries)
    if (e.value == value) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_env = new ConfigEnv;
  orl::Env::SetCurrent(g_env);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kAddresses[] = {"192.168.1.20", "192.168.001.020", "10.0.0.1", "0.0.0.0",
                                           "255.255.255.255", "1.2.3", "", "192.168.1.20 "};
  if (size == 0) return 0;
  const std::string address = kAddresses[data[0] % (sizeof kAddresses / sizeof *kAddresses)];
  g_env->file.assign(reinterpret_cast<const char*>(data + 1), size - 1);

  const orl::ProjectorSecrets secrets = orl::LoadProjectorSecrets(address);
  const std::vector<orl::IniEntry> entries = orl::ReadIniText(g_env->file);
  Check(IsLineValue(secrets.password, entries));
  Check(IsLineValue(secrets.community, entries));
  Check(secrets.form == orl::JvcPasswordForm::kAuto || secrets.form == orl::JvcPasswordForm::kPadded ||
        secrets.form == orl::JvcPasswordForm::kSha256 || secrets.form == orl::JvcPasswordForm::kSha256Pj);
  for (const orl::IniEntry& e : entries) {
    Check(e.name.find('\n') == std::string::npos && e.value.find('\n') == std::string::npos);
    for (char c : e.name) Check(!(c >= 'A' && c <= 'Z'));
  }
  // An address that is not dotted decimal finds nothing, whatever the file says.
  std::string canonical;
  if (!orl::ParseDottedIpv4(address, &canonical))
    Check(secrets.password.empty() && secrets.community.empty() && secrets.form == orl::JvcPasswordForm::kAuto);
  return 0;
}
