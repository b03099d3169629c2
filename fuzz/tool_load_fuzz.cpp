// Arbitrary bytes as the JSON dump that the tool's `load` reads: parsed as the command
// line parses the file, then applied by the load operation to settings held open in a
// folder of the target's own. A load applies every entry or none: a refused one leaves
// the revision where it was; an accepted one raises it exactly when it changed values,
// and the same dump loaded again (each path named once) changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include <unistd.h>

#include "tools/orlsettings/ops/ops.h"

namespace {

using orlcli::Json;

void Check(bool ok) {
  if (!ok) abort();
}

orlcli::Session* g_session = nullptr;
const orlcli::Operation* g_load = nullptr;

// Paths name values without regard to case; for the check, only plain ASCII paths
// count as told apart by their lower-case forms.
bool PathsNamedOnce(const Json& doc) {
  std::set<std::string> seen;
  for (const Json& e : doc["values"]) {
    if (!e.is_object() || !e.contains("path") || !e["path"].is_string()) return false;
    std::string path = e["path"].get<std::string>();
    for (char& c : path) {
      if (static_cast<unsigned char>(c) >= 0x80) return false;
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (!seen.insert(path).second) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string dir = "/tmp/orl-tool-load-fuzz-" + std::to_string(getpid());
  setenv("ORL_REGISTRY_ROOT", (dir + "/registry").c_str(), 1);
  g_session = new orlcli::Session(dir + "/settings.bin", true);
  g_session->handle();
  g_load = orlcli::FindOperation("load");
  Check(g_load != nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Json doc = Json::parse(data, data + size, nullptr, false);
  if (doc.is_discarded()) return 0;  // the command line refuses it before the load
  const Json args{{"document", doc}};
  const int64_t before = g_session->Revision();
  const orlcli::Outcome out = orlcli::Invoke(*g_load, *g_session, args);
  if (!out.ok) {
    Check(!out.error.empty() && out.exit == orlcli::kRefused);
    Check(g_session->Revision() == before);
    return 0;
  }
  Check(out.result.is_object() && out.result["changed"].is_number_unsigned());
  const size_t changed = out.result["changed"].get<size_t>();
  Check(changed <= doc["values"].size());
  Check(changed == 0 ? g_session->Revision() == before : g_session->Revision() > before);
  if (changed > 0 && PathsNamedOnce(doc)) {
    const orlcli::Outcome again = orlcli::Invoke(*g_load, *g_session, args);
    Check(again.ok && again.result["changed"] == 0);
  }
  return 0;
}
