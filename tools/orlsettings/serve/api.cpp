#include "api.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

#include "../command_runner.h"
#include "../host_os.h"
#include "../output.h"

namespace orlcli {

namespace {

// How an API request becomes a command line: the command, the request fields that
// are its arguments in order, and the fields that are its options. A field holding a
// list gives one argument per item (positional) or the option once with all items. An
// argument field ending in "?" may be left out; it is then passed empty, so that the
// command never sees what an earlier request gave it.
struct Operation {
  const char* name;
  bool change;  // POST only, and refused when another program saved in the meantime
  std::vector<const char*> arguments;
  // field, option, and the text passed when the field is left out (null: the option
  // is then left out as well)
  std::vector<std::tuple<const char*, const char*, const char*>> options;
  const char* help;
};

const std::vector<Operation>& Operations() {
  static const std::vector<Operation> kOperations = {
      {"summary", false, {}, {}, "edition, revision, displays and profile groups"},
      {"tree", false, {"path?"}, {}, "a folder and everything below it (the whole tree without path)"},
      {"list", false, {"path?"}, {}, "the folders and values of one folder"},
      {"get", false, {"path"}, {}, "one value"},
      {"set", true, {"path", "value"}, {}, "change one value"},
      {"delete-string", true, {"text"}, {}, "delete every text value holding text"},
      {"rename-string", true, {"old", "new"}, {}, "replace every text value old by new"},
      {"monitors", false, {}, {}, "the displays and the connected monitors"},
      {"groups", false, {"folder?"}, {}, "profile groups and their profiles"},
      {"profiles", false, {"group"}, {}, "the profiles of a group"},
      {"create-group", true, {"folder", "pages"}, {{"name", "--name", ""}, {"firstProfile", "--first-profile", ""}},
       "gather pages of a folder into a new profile group"},
      {"delete-group", true, {"group"}, {}, "dissolve a group that holds one profile"},
      {"add-profile", true, {"group", "name"}, {}, "add a profile in its default state"},
      {"copy-profile", true, {"group", "profile", "name"}, {}, "add a profile with the values of another"},
      {"delete-profile", true, {"group", "profile"}, {}, "delete a profile"},
      {"activate", true, {"group", "profile"}, {}, "make a profile its group's active one"},
      {"autoselect", true, {"group", "state"}, {}, "automatic selection on or off"},
      {"recheck", true, {}, {{"number", "--number", nullptr}, {"bool", "--bool", nullptr}, {"string", "--string", nullptr}},
       "choose profiles for a video with the given properties"},
      {"categories", false, {}, {}, "appliance: categories and their profiles"},
      {"create-category", true, {"name"}, {}, "appliance: add a custom category"},
      {"rename-category", true, {"category", "name"}, {}, "appliance: rename a category"},
      {"delete-category", true, {"category"}, {}, "appliance: remove a category"},
      {"create-tarn-profile", true, {"category", "name"}, {}, "appliance: add a profile to a category"},
      {"rename-tarn-profile", true, {"profile", "name"}, {}, "appliance: rename a profile"},
      {"delete-tarn-profile", true, {"profile"}, {}, "appliance: remove a profile"},
      {"activate-tarn-profile", true, {"profile"}, {}, "appliance: activate a profile"},
      {"add-page", true, {"profile", "page"}, {}, "appliance: let a profile override a page"},
      {"delete-page", true, {"profile", "page"}, {}, "appliance: remove a page from a profile"},
      {"inherit", true, {"what"}, {}, "appliance: return a setting to inheritance"},
      {"is-inherited", false, {"profile", "page", "value"}, {}, "appliance: whether a page inherits a setting"},
      {"is-profiled", false, {"value"}, {}, "appliance: whether an active profile supplies a setting"},
      {"store-temporary", true, {"page", "target?"}, {}, "appliance: move temporary values into a profile"},
      {"clear-temporary", true, {}, {}, "appliance: discard every temporary value"},
      {"page-profiles", false, {"page"}, {{"mode", "--mode", "holds"}}, "appliance: profiles for a page"},
  };
  return kOperations;
}

const Operation* FindOperation(const std::string& name) {
  for (const Operation& op : Operations()) {
    if (name == op.name) return &op;
  }
  return nullptr;
}

ApiAnswer Error(int status, int exit, const std::string& sentence) {
  ApiAnswer a;
  a.status = status;
  a.body = {{"error", sentence}, {"exit", exit}};
  return a;
}

int StatusOf(int exit) { return exit == kSuccess ? 200 : exit == kBadUsage ? 400 : 422; }

ApiAnswer FromResult(const CommandResult& r) {
  if (r.exit != kSuccess) return Error(StatusOf(r.exit), r.exit, r.error);
  ApiAnswer a;
  a.body = r.json.is_null() ? nlohmann::json::object() : r.json;
  if (!r.lines.empty() && a.body.is_object()) a.body["notes"] = r.lines;
  return a;
}

// A request field as command-line texts: a text or number as one, a list item by item.
bool FieldTexts(const nlohmann::json& value, std::vector<std::string>* out) {
  auto one = [&](const nlohmann::json& v) {
    if (v.is_string()) {
      out->push_back(v.get<std::string>());
    } else if (v.is_boolean()) {
      out->push_back(v.get<bool>() ? "true" : "false");
    } else if (v.is_number()) {
      out->push_back(v.dump());
    } else {
      return false;
    }
    return true;
  };
  if (!value.is_array()) return one(value);
  for (const auto& item : value) {
    if (!one(item)) return false;
  }
  return true;
}

class Api {
 public:
  explicit Api(Context& ctx) : ctx_(ctx) {}

  ApiAnswer Handle(const ApiRequest& req) {
    if (req.name == "help") return Help();
    if (req.name == "session") return Session();
    if (req.name == "reload" && req.method == "POST") {
      ctx_.Close();
      return Session();
    }
    if (req.name == "export" && req.method == "GET") return Export();
    if (req.name == "import" && req.method == "POST") return Import(req);
    const Operation* op = FindOperation(req.name);
    if (!op) return Error(404, kBadUsage, "No API operation " + Quote(req.name) + " exists; GET /api/help lists them.");
    if (op->change && req.method != "POST") return Error(405, kBadUsage, Quote(req.name) + " changes the settings; send it with POST.");
    const nlohmann::json& fields = req.method == "POST" ? req.json : req.query;
    if (req.method == "POST" && !fields.is_object()) {
      return Error(400, kBadUsage, "Send the arguments as a JSON object (Content-Type: application/json).");
    }
    std::vector<std::string> args = {op->name};
    for (std::string field : op->arguments) {
      bool optional = field.back() == '?';
      if (optional) field.pop_back();
      if (!fields.contains(field)) {
        if (optional) args.push_back("");
        continue;
      }
      if (!FieldTexts(fields[field], &args)) return Error(400, kBadUsage, Quote(field) + " must be a text or a list of texts.");
    }
    for (const auto& [field, option, fallback] : op->options) {
      if (!fields.contains(field)) {
        if (fallback) args.insert(args.end(), {option, fallback});
        continue;
      }
      std::vector<std::string> texts;
      if (!FieldTexts(fields[field], &texts)) return Error(400, kBadUsage, Quote(field) + " must be a text or a list of texts.");
      if (texts.empty()) continue;
      args.push_back(option);
      args.insert(args.end(), texts.begin(), texts.end());
    }
    if (op->change) {
      if (ApiAnswer stale; StaleHandle(&stale)) return stale;
    }
    return FromResult(RunCommandLine(ctx_, args));
  }

 private:
  int64_t HandleRevision() {
    int64_t revision = 0;
    orlSettings_GetRevision(ctx_.Open().handle(), &revision);
    return revision;
  }

  // The revision of the stored settings, read by a handle of its own.
  int64_t StoredRevision() {
    Settings probe(ctx_.SettingsFilePath(), nullptr);
    int64_t revision = 0;
    if (probe.ok()) orlSettings_GetRevision(probe.handle(), &revision);
    return revision;
  }

  // A change on a handle older than the stored settings would overwrite what another
  // program saved; the page reloads first.
  bool StaleHandle(ApiAnswer* answer) {
    int64_t stored = StoredRevision();
    if (stored <= HandleRevision()) return false;
    *answer = Error(409, kRefused,
                    "Another program changed the settings (now at revision " + std::to_string(stored) +
                        "); reload them before changing anything.");
    return true;
  }

  ApiAnswer Session() {
    ApiAnswer a;
    a.body = {{"edition", ctx_.Appliance() ? "appliance" : "renderer"},
              {"file", ctx_.SettingsFilePath()},
              {"revision", HandleRevision()},
              {"storedRevision", StoredRevision()}};
    return a;
  }

  ApiAnswer Help() {
    nlohmann::json list = nlohmann::json::array();
    for (const Operation& op : Operations()) {
      nlohmann::json fields = nlohmann::json::array();
      for (std::string f : op.arguments) fields.push_back(f.back() == '?' ? f.substr(0, f.size() - 1) : f);
      for (const auto& o : op.options) fields.push_back(std::get<0>(o));
      list.push_back({{"name", op.name}, {"method", op.change ? "POST" : "GET"}, {"fields", fields}, {"does", op.help}});
    }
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
    CommandResult r = RunCommandLine(ctx_, {"export", scratch.Utf8()});
    if (r.exit != kSuccess) return Error(StatusOf(r.exit), r.exit, r.error);
    std::ifstream in(scratch.path, std::ios::binary);
    ApiAnswer a;
    a.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    a.contentType = "application/octet-stream";
    a.fileName = "settings.ocfg";
    return a;
  }

  ApiAnswer Import(const ApiRequest& req) {
    if (ApiAnswer stale; StaleHandle(&stale)) return stale;
    ScratchFile scratch;
    {
      std::ofstream out(scratch.path, std::ios::binary | std::ios::trunc);
      out.write(req.raw.data(), static_cast<std::streamsize>(req.raw.size()));
      if (!out) return Error(500, kRefused, "The upload could not be held for the import.");
    }
    CommandResult r = RunCommandLine(ctx_, {"import", scratch.Utf8()});
    // The command names the file it read; the user knows it by the name they chose.
    std::string shown = req.query.contains("name") ? req.query["name"].get<std::string>() : "the uploaded file";
    for (std::string* text : {&r.error, &r.lines}) {
      for (size_t at; (at = text->find(scratch.Utf8())) != std::string::npos;) text->replace(at, scratch.Utf8().size(), shown);
    }
    if (r.json.is_object() && r.json.contains("file")) r.json["file"] = shown;
    return FromResult(r);
  }

  Context& ctx_;
};

}  // namespace

ApiHandler MakeApi(Context& ctx) {
  auto api = std::make_shared<Api>(ctx);
  return [api](const ApiRequest& req) {
    try {
      return api->Handle(req);
    } catch (const CliError& e) {
      return Error(StatusOf(e.code), e.code, e.message);
    }
  };
}

}  // namespace orlcli
