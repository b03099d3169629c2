// Operations on one value: get, set, describe.
#include "../value_format.h"
#include "ops.h"
#include "path_hints.h"
#include "rule_check.h"
#include "tree_walk.h"
#include "value_info.h"
#include "value_write.h"

namespace orlcli {

namespace {

// The value argument as the text a user would type: JSON numbers and booleans are
// accepted from callers that have them.
std::string ValueArgument(const Json& args) {
  auto it = args.find("value");
  if (it == args.end() || it->is_null()) BadUsage("The argument \"value\" is missing.");
  std::string text;
  if (!JsonValueText(*it, &text)) BadUsage("The argument \"value\" must be a text, a whole number or true or false.");
  return text;
}

std::string LastComponent(const std::string& path) {
  size_t cut = path.rfind('\\');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The value a set would change: the path itself or, for the appliance's first write to
// a profile page, the setting its last component names.
std::optional<ValueRead> TargetOf(Session& s, const std::string& path) {
  orlHandle h = s.handle();
  auto current = ReadValue(h, path);
  if (!current && path.find('\\') != std::string::npos && s.Appliance()) current = ReadValue(h, LastComponent(path));
  return current;
}

[[noreturn]] void ExplainRefusal(orlHandle h, const std::string& path, const std::string& given) {
  int32_t why = orlSettings_GetSetResult(h);
  std::optional<Json> d = DescribeValueJson(h, path);
  if (!d) d = DescribeValueJson(h, LastComponent(path));
  if (why == ORL_SET_OUT_OF_RANGE && d) {
    if ((*d)["kind"] == "integer") {
      Refuse(given + " is outside the range of " + Quote(path) + ", which allows " + (*d)["range"].get<std::string>() + ".");
    }
    Refuse(Quote(given) + " is not allowed for " + Quote(path) + ", which takes one of " + (*d)["range"].get<std::string>() + ".");
  }
  if (why == ORL_SET_WRONG_KIND) Refuse(Quote(path) + " names a value of another kind.");
  if (why == ORL_SET_NOT_FOUND) NoValue(h, path);
  Refuse("The library refused to set " + Quote(path) + ".");
}

Json Get(Session& s, const Json& args) {
  const std::string path = NeedText(args, "path");
  orlHandle h = s.handle();
  auto v = ReadValue(h, path);
  if (!v) NoValue(h, path);
  return {{"path", path}, {"kind", v->kind}, {"value", ValueJson(*v)}};
}

Json Set(Session& s, const Json& args) {
  const std::string path = NeedText(args, "path");
  const std::string given = ValueArgument(args);
  orlHandle h = s.handle();
  auto current = TargetOf(s, path);
  if (!current) NoValue(h, path);
  ValueRead written;
  std::string problem;
  if (!ParseValueText(path, current->kind, given, &written, &problem)) Refuse(problem);
  // A group's rules are read before they are stored: one with an error is refused unless
  // forced, and names that are no profile of the group are warned about.
  Json warnings = Json::array();
  std::string group;
  if (written.kind == "string" && IsGroupRules(h, path, &group)) {
    Json check = CheckRules(h, group, given);
    if (!check["ok"].get<bool>() && !ArgBool(args, "force")) {
      std::string hint = check.value("hint", "");
      Refuse("The rules were not stored: " + check["message"].get<std::string>() + (hint.empty() ? "" : " " + hint) +
             " (--force stores them anyway.)");
    }
    warnings = check["warnings"];
    if (!check["ok"].get<bool>()) {
      warnings.push_back("The rules were stored with an error: " + check["message"].get<std::string>());
    }
  }
  bool ok = WriteValue(h, path, written);
  if (!ok) ExplainRefusal(h, path, given);
  RequireSaved(s);
  Json doc = {{"path", path}, {"kind", written.kind}, {"value", ValueJson(written)}, {"revision", s.Revision()}};
  if (!warnings.empty()) doc["warnings"] = warnings;
  // Automatic selection is switched on by every load of the settings.
  if (LastComponent(ValueField(h, path, ORL_VALUE_PATH)) == "autoselectActive" && written.kind == "boolean" &&
      !written.boolean) {
    doc["note"] = "This holds for this run only: the next start of the settings switches automatic selection on again.";
  }
  return doc;
}

Json Describe(Session& s, const Json& args) {
  const std::string path = NeedText(args, "path");
  orlHandle h = s.handle();
  std::optional<Json> d = DescribeValueJson(h, path);
  if (!d) NoValue(h, path);
  return *d;
}

// Back to what a new settings file holds: one value, or every value below a folder, in
// one save.
Json Reset(Session& s, const Json& args) {
  const std::string path = NeedText(args, "path");
  orlHandle h = s.handle();
  std::vector<std::string> paths;
  if (DescribeValueJson(h, path)) {
    paths.push_back(path);
  } else if (ChildFolders(h, path)) {
    paths = ValuePathsBelow(h, path);
  } else {
    NoValue(h, path);
  }
  Json reset = Json::array();
  orlSettings_BeginUpdate(h);
  for (const std::string& p : paths) {
    std::string kind = ValueField(h, p, ORL_VALUE_KIND);
    std::string current = ValueField(h, p, ORL_VALUE_CURRENT), factory = FactoryValueText(h, p);
    if (current == factory || IsSelectionState(h, p)) continue;
    ValueRead v;
    std::string problem;
    // What a new file holds passed the library's own checks; a refusal here is the library's.
    if (!ParseValueText(p, kind, factory, &v, &problem) || !WriteValue(h, p, v)) {
      Refuse("The default of " + Quote(p) + " could not be set back; nothing was reset.");
    }
    reset.push_back({{"path", p}, {"kind", kind}, {"value", TypedJson(kind, factory)}});
  }
  bool saved = orlSettings_EndUpdate(h) != 0;
  if (saved) RequireSaved(s);
  return {{"path", path}, {"reset", reset}, {"revision", s.Revision()}};
}

}  // namespace

void AddValueOperations(std::vector<Operation>* ops) {
  ops->push_back({"get", false, Get});
  ops->push_back({"set", true, Set});
  ops->push_back({"describe", false, Describe});
  ops->push_back({"reset", true, Reset});
}

}  // namespace orlcli
