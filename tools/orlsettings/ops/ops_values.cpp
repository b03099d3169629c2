// Operations on one value: get, set, describe.
#include <cerrno>
#include <cstdlib>

#include "../value_format.h"
#include "ops.h"
#include "path_hints.h"
#include "value_info.h"

namespace orlcli {

namespace {

bool ParseInteger(const std::string& text, int32_t* out) {
  if (text.empty() || text.size() > 12) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno || *end || end == text.c_str() || v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

bool ParseBoolean(std::string text, bool* out) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  for (const char* t : {"true", "on", "yes", "1", "+"}) {
    if (text == t) return *out = true;
  }
  for (const char* f : {"false", "off", "no", "0", "-"}) {
    if (text == f) return !(*out = false);
  }
  return false;
}

// The value argument as the text a user would type: JSON numbers and booleans are
// accepted from callers that have them.
std::string ValueArgument(const Json& args) {
  auto it = args.find("value");
  if (it == args.end() || it->is_null()) BadUsage("The argument \"value\" is missing.");
  if (it->is_string()) return it->get<std::string>();
  if (it->is_boolean()) return it->get<bool>() ? "true" : "false";
  if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
  BadUsage("The argument \"value\" must be a text, a whole number or true or false.");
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
  const std::string& kind = current->kind;
  Text p = FromUtf8(path);
  ValueRead written;
  written.kind = kind;
  bool ok = false;
  if (kind == "string") {
    written.text = given;
    Text t = FromUtf8(given);
    ok = orlSettings_SetString(h, p.c_str(), t.c_str());
  } else if (kind == "integer") {
    if (!ParseInteger(given, &written.integer)) {
      Refuse(Quote(path) + " holds an integer, and " + Quote(given) + " is not a 32-bit whole number.");
    }
    ok = orlSettings_SetInteger(h, p.c_str(), written.integer);
  } else if (kind == "boolean") {
    if (!ParseBoolean(given, &written.boolean)) {
      Refuse(Quote(path) + " holds a boolean, and " + Quote(given) + " is neither true nor false.");
    }
    ok = orlSettings_SetBoolean(h, p.c_str(), written.boolean ? ORL_TRUE : ORL_FALSE);
  } else {
    if (!FromHex(given, &written.binary)) {
      Refuse(Quote(path) + " holds binary data, and " + Quote(given) + " is not hexadecimal bytes.");
    }
    ok = orlSettings_SetBinary(h, p.c_str(), written.binary.data(), static_cast<int32_t>(written.binary.size()));
  }
  if (!ok) ExplainRefusal(h, path, given);
  RequireSaved(s);
  return {{"path", path}, {"kind", kind}, {"value", ValueJson(written)}, {"revision", s.Revision()}};
}

Json Describe(Session& s, const Json& args) {
  const std::string path = NeedText(args, "path");
  orlHandle h = s.handle();
  std::optional<Json> d = DescribeValueJson(h, path);
  if (!d) NoValue(h, path);
  return *d;
}

}  // namespace

void AddValueOperations(std::vector<Operation>* ops) {
  ops->push_back({"get", false, Get});
  ops->push_back({"set", true, Set});
  ops->push_back({"describe", false, Describe});
}

}  // namespace orlcli
