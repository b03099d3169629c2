#include "api.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

#include "../command_runner.h"
#include "../host_os.h"
#include "../ops/ops.h"
#include "../output.h"

namespace orlcli {

namespace {

// Commands not (yet) in the command layer: how an API request becomes their command
// line: the command, the request fields that
// are its arguments in order, and the fields that are its options. A field holding a
// list gives one argument per item (positional) or the option once with all items. An
// argument field ending in "?" may be left out; it is then passed empty, so that the
// command never sees what an earlier request gave it.
struct CommandLine {
  const char* name;
  bool change;  // POST only, and refused when another program saved in the meantime
  std::vector<const char*> arguments;
  // field, option, and the text passed when the field is left out (null: the option
  // is then left out as well)
  std::vector<std::tuple<const char*, const char*, const char*>> options;
  const char* help;
};

const std::vector<CommandLine>& CommandLines() {
  static const std::vector<CommandLine> kCommands = {
      {"summary", false, {}, {}, "edition, revision, displays and profile groups"},
      {"tree", false, {"path?"}, {}, "a folder and everything below it (the whole tree without path)"},
      {"list", false, {"path?"}, {}, "the folders and values of one folder"},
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
  return kCommands;
}

const CommandLine* FindCommandLine(const std::string& name) {
  for (const CommandLine& c : CommandLines()) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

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

// Each request works on the settings as they are stored now, in a session of its own
// that takes the settings lock when it changes them, as a run of the command line does:
// what other programs saved in between is never overwritten.
class Api {
 public:
  explicit Api(std::string file) : file_(std::move(file)) {}

  ApiAnswer Handle(const ApiRequest& req) {
    if (req.name == "help") return Help();
    if (req.name == "session") return Session_();
    if (req.name == "export" && req.method == "GET") return Export();
    if (req.name == "import" && req.method == "POST") return Import(req);
    bool post = req.method == "POST";
    if (post && !req.json.is_object()) {
      return Error(400, kBadUsage, "Send the arguments as a JSON object (Content-Type: application/json).");
    }
    if (TakesAFile(req.name)) {
      return Error(404, kBadUsage, "No API operation " + Quote(req.name) + " exists; GET /api/help lists them.");
    }
    if (const Operation* op = FindOperation(req.name)) {
      if (op->changes && !post) return Error(405, kBadUsage, Quote(req.name) + " changes the settings; send it with POST.");
      Outcome out = InvokeOnFile(op->name, file_, post ? req.json : req.query);
      if (!out.ok) return Error(StatusOf(out.exit), out.exit, out.error);
      ApiAnswer a;
      a.body = out.result;
      return a;
    }
    const CommandLine* c = FindCommandLine(req.name);
    if (!c) return Error(404, kBadUsage, "No API operation " + Quote(req.name) + " exists; GET /api/help lists them.");
    if (c->change && !post) return Error(405, kBadUsage, Quote(req.name) + " changes the settings; send it with POST.");
    const nlohmann::json& fields = post ? req.json : req.query;
    std::vector<std::string> args = {c->name};
    for (std::string field : c->arguments) {
      bool optional = field.back() == '?';
      if (optional) field.pop_back();
      if (!fields.contains(field)) {
        if (optional) args.push_back("");
        continue;
      }
      if (!FieldTexts(fields[field], &args)) return Error(400, kBadUsage, Quote(field) + " must be a text or a list of texts.");
    }
    for (const auto& [field, option, fallback] : c->options) {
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
    return FromResult(Run(args, c->change));
  }

 private:
  CommandResult Run(const std::vector<std::string>& args, bool change) {
    Context ctx;
    ctx.file = file_;
    ctx.changes = change;
    return RunCommandLine(ctx, args);
  }

  ApiAnswer Session_() {
    Session session(file_, false);
    ApiAnswer a;
    a.body = {{"edition", session.Appliance() ? "appliance" : "renderer"},
              {"file", file_},
              {"storedRevision", session.Revision()}};
    return a;
  }

  ApiAnswer Help() {
    nlohmann::json list = nlohmann::json::array();
    for (const Operation& op : Operations()) {
      if (TakesAFile(op.name)) continue;
      list.push_back({{"name", op.name}, {"method", op.changes ? "POST" : "GET"}});
    }
    for (const CommandLine& c : CommandLines()) {
      nlohmann::json fields = nlohmann::json::array();
      for (std::string f : c.arguments) fields.push_back(f.back() == '?' ? f.substr(0, f.size() - 1) : f);
      for (const auto& o : c.options) fields.push_back(std::get<0>(o));
      list.push_back({{"name", c.name}, {"method", c.change ? "POST" : "GET"}, {"fields", fields}, {"does", c.help}});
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
    CommandResult r = Run({"export", scratch.Utf8()}, false);
    if (r.exit != kSuccess) return Error(StatusOf(r.exit), r.exit, r.error);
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
    CommandResult r = Run({"import", scratch.Utf8()}, true);
    // The command names the file it read; the user knows it by the name they chose.
    std::string shown = req.query.contains("name") ? req.query["name"].get<std::string>() : "the uploaded file";
    for (std::string* text : {&r.error, &r.lines}) {
      for (size_t at; (at = text->find(scratch.Utf8())) != std::string::npos;) text->replace(at, scratch.Utf8().size(), shown);
    }
    if (r.json.is_object() && r.json.contains("file")) r.json["file"] = shown;
    return FromResult(r);
  }

  std::string file_;
};

}  // namespace

ApiHandler MakeApi(const std::string& file) {
  auto api = std::make_shared<Api>(file);
  return [api](const ApiRequest& req) {
    try {
      return api->Handle(req);
    } catch (const CliError& e) {
      return Error(StatusOf(e.code), e.code, e.message);
    }
  };
}

}  // namespace orlcli
