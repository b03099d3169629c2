#include "api.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "../file_io.h"
#include "../host_os.h"
#include "../ops/ops.h"
#include "../output.h"

namespace orlcli {

namespace {

ApiAnswer Error(int status, int exit, const std::string& sentence) {
  ApiAnswer a;
  a.status = status;
  a.body = {{"error", sentence}, {"exit", exit}};
  return a;
}

// Operations that read or write a file named by the caller: a web page must not reach
// the machine's files, so export and import go through the API's own download and
// upload, and decoding EDID files is left to the command line.
bool TakesAFile(const std::string& name) { return name == "export" || name == "import" || name == "edid"; }

// The largest settings blob an export hands out (the import's bound too).
constexpr size_t kMaxBlobBytes = 64u << 20;

int StatusOf(int exit) { return exit == kSuccess ? 200 : exit == kBadUsage ? 400 : 422; }

// Every request runs on the settings the server holds, so that activating a profile or
// switching automatic selection off lasts while the server runs; a change takes the
// settings lock as a run of the command line does, and what other programs saved in
// between is loaded first, never overwritten.
class Api {
 public:
  explicit Api(std::shared_ptr<HeldSettings> settings) : settings_(std::move(settings)) {}

  // Called by several connections at once. Reads wait only for the request mutex; a
  // change first takes the settings lock (which may mean waiting for another run of the
  // tool) and only then the mutex, so reads never stall behind a waiting change.
  ApiAnswer Handle(const ApiRequest& req) {
    if (HoldsNul(req.query) || HoldsNul(req.json)) {
      return Error(400, kBadUsage, "A text of the request holds a NUL character, which no setting can hold.");
    }
    if (req.name == "help") return Help();
    if (req.name == "session") {
      std::lock_guard<std::mutex> hold(mutex_);
      return Session_();
    }
    if (req.name == "export" && req.method == "GET") return Export();
    if (req.name == "import" && req.method == "POST") return Import(req);
    bool post = req.method == "POST";
    if (post && !req.json.is_object()) {
      return Error(400, kBadUsage, "Send the arguments as a JSON object (Content-Type: application/json).");
    }
    const Operation* op = FindOperation(req.name);
    if (!op || TakesAFile(op->name)) {
      return Error(404, kBadUsage, "No API operation " + Quote(req.name) + " exists; GET /api/help lists them.");
    }
    if (op->changes && !post) return Error(405, kBadUsage, Quote(req.name) + " changes the settings; send it with POST.");
    std::unique_ptr<SettingsLock> lock;
    if (op->changes) lock = TakeSettingsLock(settings_->file());
    std::lock_guard<std::mutex> hold(mutex_);
    return Answer(settings_->Run(op->name, post ? req.json : req.query, std::move(lock)));
  }

 private:
  static ApiAnswer Answer(const Outcome& out) {
    if (!out.ok) return Error(StatusOf(out.exit), out.exit, out.error);
    ApiAnswer a;
    a.body = out.result;
    return a;
  }

  ApiAnswer Session_() {
    ApiAnswer a;
    a.body = {{"edition", settings_->Appliance() ? "appliance" : "renderer"},
              {"file", settings_->file()},
              {"storedRevision", settings_->StoredRevision()}};
    return a;
  }

  ApiAnswer Help() {
    nlohmann::json list = nlohmann::json::array();
    for (const Operation& op : Operations()) {
      if (TakesAFile(op.name)) continue;
      list.push_back({{"name", op.name}, {"method", op.changes ? "POST" : "GET"}});
    }
    list.push_back({{"name", "export"}, {"method", "GET"}, {"does", "the settings blob, as a download"}});
    list.push_back({{"name", "import"}, {"method", "POST"}, {"does", "replace the settings by the blob in the body"}});
    list.push_back({{"name", "session"}, {"method", "GET"}, {"does", "edition, settings file and stored revision"}});
    ApiAnswer a;
    a.body = {{"operations", list}};
    return a;
  }

  // A file of its own in the system's temporary folder, for the commands that take a
  // file: made new (never an existing name, nor through a link), readable by the user
  // alone; removed when the request is done.
  struct ScratchFile {
    std::filesystem::path path;
    bool made = false;
    explicit ScratchFile(const std::string& bytes) {
      std::error_code ec;
      std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
      if (ec) return;
      for (int attempt = 0; attempt < 8 && !made; ++attempt) {
        unsigned char random[8] = {};
        if (!SecureRandomBytes(random, sizeof random)) return;
        std::string name = "orlsettings-";
        for (unsigned char b : random) name += "0123456789abcdef"[b >> 4], name += "0123456789abcdef"[b & 15];
        path = folder / (name + ".ocfg");
        made = WriteNewPrivateFile(PathToUtf8(path), bytes);
      }
    }
    ~ScratchFile() {
      std::error_code ec;
      if (made) std::filesystem::remove(path, ec);
    }
    std::string Utf8() const { return PathToUtf8(path); }
  };

  ApiAnswer Export() {
    ScratchFile scratch("");
    if (!scratch.made) return Error(500, kRefused, "No file for the export could be made in the temporary folder.");
    Outcome out;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      out = settings_->Run("export", {{"file", scratch.Utf8()}});
    }
    if (!out.ok) return Error(StatusOf(out.exit), out.exit, out.error);
    ApiAnswer a;
    a.bytes = ReadFileBounded(scratch.Utf8(), kMaxBlobBytes, "a settings blob");
    a.contentType = "application/octet-stream";
    a.fileName = "settings.ocfg";
    return a;
  }

  ApiAnswer Import(const ApiRequest& req) {
    ScratchFile scratch(req.raw);
    if (!scratch.made) return Error(500, kRefused, "The upload could not be held for the import.");
    std::unique_ptr<SettingsLock> lock = TakeSettingsLock(settings_->file());
    Outcome out;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      out = settings_->Run("import", {{"file", scratch.Utf8()}}, std::move(lock));
    }
    // The operation names the file it read; the user knows it by the name they chose.
    std::string shown = req.query.contains("name") ? req.query["name"].get<std::string>() : "the uploaded file";
    for (size_t at; (at = out.error.find(scratch.Utf8())) != std::string::npos;) {
      out.error.replace(at, scratch.Utf8().size(), shown);
    }
    if (out.result.is_object() && out.result.contains("file")) out.result["file"] = shown;
    return Answer(out);
  }

  // Whether any text of a request (a key or a value, at any depth) holds a NUL, which
  // the library's texts would end at: refused rather than cut.
  static bool HoldsNul(const nlohmann::json& doc) {
    if (doc.is_string()) return doc.get_ref<const std::string&>().find('\0') != std::string::npos;
    if (doc.is_array()) return std::any_of(doc.begin(), doc.end(), [](const nlohmann::json& j) { return HoldsNul(j); });
    if (doc.is_object()) {
      for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key().find('\0') != std::string::npos || HoldsNul(it.value())) return true;
      }
    }
    return false;
  }

  std::mutex mutex_;  // one request at a time reaches the held settings
  std::shared_ptr<HeldSettings> settings_;
};

}  // namespace

ApiHandler MakeApi(std::shared_ptr<HeldSettings> settings) {
  auto api = std::make_shared<Api>(std::move(settings));
  return [api](const ApiRequest& req) {
    try {
      return api->Handle(req);
    } catch (const CliError& e) {
      return Error(StatusOf(e.code), e.code, e.message);
    }
  };
}

}  // namespace orlcli
