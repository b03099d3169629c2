// The web service's answers as the appliance's online services read them: the
// remote-assistance record (three NUL-separated fields, the third base64 of a signed
// block), the slot description, a settings slot's content (base64 of a date, a name and
// a settings blob that is imported into a live handle) and the one-word confirmations.
//
// The service is an Env whose HTTP post answers with the input: its first byte picks
// the request and whether the answer is a 200, another status or no answer at all; the
// rest is the body. Nothing reaches the network.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "orlSettings.h"
#include "platform/env_wrapper.h"

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

// The public half of a key made for this target only; seeds signed with its private
// half reach the recovery of a well-formed record.
const char kAssistKey[] =
    "-----BEGIN PUBLIC KEY-----\n"
    "MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEAnWTJ4lGfBgSBnK4oT4yd\n"
    "3weXV9dS45Elu7SXHWmhs/Jg7W8OJ3aC3I00Uqv9gHl/amjTvavVCUJ3ONd2yP+i\n"
    "LmYDFrmhw4rdgCVcTfz2/tgbnsiKVtoGuVXLeHsUsh+JE4S36uosttx3rELGPtpn\n"
    "HJukuxWpvKX4GN1cYldSOS678qdM/fvXgdDIM+EaMbMFxsOSKVvrAJ+ltC5x77oz\n"
    "n8TTPg6PhdeWZ4gH87Yh+OOjWykJIzDW95eLNhJADb9dqX+IWWhAJVK2C/dsQ+ss\n"
    "oO+u4oCDeWSG4/Ar8AMFOteOnvNeUpJMMcoq4Gn7tdMj+0e4iEsUp68y4DdgVRVB\n"
    "AQIDAQAB\n"
    "-----END PUBLIC KEY-----\n";

class ServiceEnv : public orl::EnvWrapper {
 public:
  orl::Bytes body;
  int status = 200;
  bool answered = true;

  std::string GetEnvVar(const char* name) override {
    if (std::strcmp(name, "ORL_SERVICE_URL") == 0) return "http://127.0.0.1:9/";
    if (std::strcmp(name, "ORL_SERVICE_ASSIST_KEY") == 0) return kAssistKey;
    if (std::strncmp(name, "ORL_SERVICE_", 12) == 0) return "fuzz";
    return EnvWrapper::GetEnvVar(name);
  }
  orl::WideString ModuleFolder() override { return u"/nonexistent-orl-fuzz-module"; }
  orl::HttpResult HttpPostForm(const std::string&, const std::vector<orl::FormField>&, const std::string&,
                               const std::string&) override {
    orl::HttpResult r;
    r.ok = answered;
    r.status = status;
    r.body = body;
    return r;
  }
  bool HttpDownload(const std::string&, const orl::WideString&, uint64_t, uint64_t*) override { return false; }
};

ServiceEnv* g_env = nullptr;
orlHandle g_handle = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string root = "/tmp/orl-service-answer-fuzz-registry-" + std::to_string(getpid());
  setenv("ORL_REGISTRY_ROOT", root.c_str(), 1);
  g_env = new ServiceEnv;
  orl::Env::SetCurrent(g_env);
  // No settings file: a restored slot replaces the tree in memory and is stored nowhere.
  g_handle = orlSettings_Init(nullptr, nullptr, nullptr);
  Check(g_handle != nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t selector = data[0];
  g_env->body.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  g_env->answered = (selector & 0x40) == 0;
  g_env->status = (selector & 0x80) ? 500 : 200;
  const bool delivered = g_env->answered && g_env->status == 200;
  const orl::Bytes& body = g_env->body;

  switch (selector & 7) {
    case 0: {
      // The third field may hold any bytes the signature recovered, NULs too, so only
      // the answer's delivery can be checked.
      char* record = orlSettings_CheckProfile2("serial");
      if (record) Check(delivered);
      LocalFree(record);
      break;
    }
    case 1: {
      int64_t before = -1;
      Check(orlSettings_GetRevision(g_handle, &before) != 0);
      const bool restored = orlSettings_CheckProfile6(g_handle, "serial", 1, nullptr, 0, nullptr) != 0;
      int64_t after = -1;
      Check(orlSettings_GetRevision(g_handle, &after) != 0);
      if (!restored) Check(after == before);
      if (restored) Check(delivered);
      Check(orlSettings_PathExists(g_handle, u"processing\\deinterlacing") != 0 ||
            orlSettings_PathExists(g_handle, u"settings") != 0);
      break;
    }
    case 2: {
      char* slots = orlSettings_CheckProfile7("serial");
      Check((slots != nullptr) == (delivered && !body.empty()));
      if (slots) {
        Check(std::memcmp(slots, body.data(), body.size()) == 0 && slots[body.size()] == '\0');
        LocalFree(slots);
      }
      break;
    }
    case 3:
      Check((orlSettings_CheckProfile3("serial", "2024-01-01", "k1", "k2", nullptr) != 0) ==
            (delivered && body == "success"));
      break;
    case 4:
      Check((orlSettings_CheckProfile11("subject", "body", nullptr, "support.zip") != 0) ==
            (delivered && body == "+"));
      break;
    case 5:
      Check((orlSettings_CheckProfile6(g_handle, "serial", 2, "backup", 1, nullptr) != 0) ==
            (delivered && body == "success"));
      break;
    default:
      break;
  }
  return 0;
}
