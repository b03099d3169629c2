#include "api.h"

#include <filesystem>
#include <fstream>
#include <iterator>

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

int StatusOf(int exit) { return exit == kSuccess ? 200 : exit == kBadUsage ? 400 : 422; }

// Every request runs on the settings the server holds, so that activating a profile or
// switching automatic selection off lasts while the server runs; a change takes the
// settings lock as a run of the command line does, and what other programs saved in
// between is loaded first, never overwritten.
class Api {
 public:
  explicit Api(std::shared_ptr<HeldSettings> settings) : settings_(std::move(settings)) {}

  ApiAnswer Handle(const ApiRequest& req) {
    if (req.name == "help") return Help();
    if (req.name == "session") return Session_();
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
    return Answer(settings_->Run(op->name, post ? req.json : req.query));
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
  // file; removed when the request is done.
  struct ScratchFile {
    std::filesystem::path path;
    ScratchFile() {
      unsigned char bytes[8] = {};
      SecureRandomBytes(bytes, sizeof bytes);
      std::string name = "orlsettings-";
      for (unsigned char b : bytes) name += "0123456789abcdef"[b >> 4], name += "0123456789abcdef"[b & 15];
      std::error_code ec;
      path = std::filesystem::temp_directory_path(ec) / (name + ".ocfg");
    }
    ~ScratchFile() {
      std::error_code ec;
      std::filesystem::remove(path, ec);
    }
    std::string Utf8() const { return PathToUtf8(path); }
  };

  ApiAnswer Export() {
    ScratchFile scratch;
    Outcome out = settings_->Run("export", {{"file", scratch.Utf8()}});
    if (!out.ok) return Error(StatusOf(out.exit), out.exit, out.error);
    std::ifstream in(scratch.path, std::ios::binary);
    ApiAnswer a;
    a.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    a.contentType = "application/octet-stream";
    a.fileName = "settings.ocfg";
    return a;
  }

  ApiAnswer Import(const ApiRequest& req) {
    ScratchFile scratch;
    {
      std::ofstream out(scratch.path, std::ios::binary | std::ios::trunc);
      out.write(req.raw.data(), static_cast<std::streamsize>(req.raw.size()));
      if (!out) return Error(500, kRefused, "The upload could not be held for the import.");
    }
    Outcome out = settings_->Run("import", {{"file", scratch.Utf8()}});
    // The operation names the file it read; the user knows it by the name they chose.
    std::string shown = req.query.contains("name") ? req.query["name"].get<std::string>() : "the uploaded file";
    for (size_t at; (at = out.error.find(scratch.Utf8())) != std::string::npos;) {
      out.error.replace(at, scratch.Utf8().size(), shown);
    }
    if (out.result.is_object() && out.result.contains("file")) out.result["file"] = shown;
    return Answer(out);
  }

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
