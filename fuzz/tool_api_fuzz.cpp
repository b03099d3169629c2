// The editor's API with arbitrary request bodies, into the tool's operations on settings
// held open as the editor's server holds them. The input names the method and the
// operation on its first line; the rest is the body, parsed as the server parses a JSON
// request. Every answer is a status the API gives, with a JSON document that carries an
// error sentence exactly when it is a failure, and a GET never changes the stored settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "tools/orlsettings/serve/api.h"

namespace {

using orlcli::Json;

void Check(bool ok) {
  if (!ok) abort();
}

std::string g_dir;
std::shared_ptr<orlcli::HeldSettings> g_settings;
orlcli::ApiHandler g_api;
int64_t g_firstRevision = 0;

// The server's settings anew in an empty folder: changes pile up (profiles added,
// strings set), so after many the folder is started again to keep each run short.
void StartSettings() {
  g_api = nullptr;
  g_settings.reset();
  std::error_code ec;
  std::filesystem::remove_all(g_dir, ec);
  std::filesystem::create_directories(g_dir, ec);
  g_settings = std::make_shared<orlcli::HeldSettings>(g_dir + "/settings.bin");
  g_settings->Open();
  g_api = orlcli::MakeApi(g_settings);
  g_firstRevision = g_settings->StoredRevision();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_dir = "/tmp/orl-tool-api-fuzz-" + std::to_string(getpid());
  setenv("ORL_REGISTRY_ROOT", (g_dir + "/registry").c_str(), 1);
  StartSettings();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // "P", "G" or "Q" (a GET whose body stands for the query), the operation's name, a
  // line feed, the body.
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t lf = input.find('\n');
  if (input.empty() || lf == std::string::npos) return 0;
  const char method = input[0];
  if (method != 'P' && method != 'G' && method != 'Q') return 0;
  const bool post = method == 'P';
  orlcli::ApiRequest req;
  req.method = post ? "POST" : "GET";
  req.name = input.substr(1, lf - 1);
  req.raw = input.substr(lf + 1);
  if (!req.raw.empty()) {
    const Json body = Json::parse(req.raw, nullptr, false);
    if (body.is_discarded()) {
      if (!(post && req.name == "import")) return 0;  // the server answers 400 itself
    } else if (post) {
      req.json = body;
    } else if (method == 'Q' && body.is_object()) {
      // Query parameters are texts.
      for (const auto& [key, value] : body.items()) req.query[key] = value.is_string() ? value.get<std::string>() : value.dump();
    }
  }
  const int64_t stored = g_settings->StoredRevision();
  const orlcli::ApiAnswer answer = g_api(req);

  Check(answer.status == 200 || answer.status == 400 || answer.status == 404 || answer.status == 405 ||
        answer.status == 422 || answer.status == 500);
  if (answer.contentType.empty()) {
    const bool failed = answer.body.is_object() && answer.body.contains("error");
    Check(failed == (answer.status != 200));
    if (failed) {
      Check(answer.body["error"].is_string() && !answer.body["error"].get<std::string>().empty());
      Check(answer.body["exit"].is_number_integer() && answer.body["exit"] != 0);
    }
    (void)answer.body.dump(-1, ' ', false, Json::error_handler_t::replace);
  } else {
    Check(answer.status == 200 && !answer.bytes.empty());
  }
  if (!post) Check(g_settings->StoredRevision() == stored);
  if (g_settings->StoredRevision() - g_firstRevision > 2000) StartSettings();
  return 0;
}
