// get and set: one value by path. The kind of a write is the kind of the value the
// path names; a refused write says why.
#include <cerrno>
#include <cstdlib>

#include "cli_context.h"
#include "output.h"
#include "value_format.h"

namespace orlcli {

namespace {

std::string LastComponent(const std::string& path) {
  size_t cut = path.rfind('\\');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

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

// Whether a number lies in an integer range ("a..b" intervals and single numbers
// separated by "|"; empty accepts all), as the library checks it.
bool InIntegerRange(const std::string& range, int32_t value) {
  if (range.empty()) return true;
  for (const std::string& item : Split(range, '|')) {
    size_t dots = item.find("..");
    if (dots == std::string::npos) {
      if (item == std::to_string(value)) return true;
      continue;
    }
    int32_t low, high;
    if (!ParseInteger(item.substr(0, dots), &low)) low = INT32_MAX;
    if (!ParseInteger(item.substr(dots + 2), &high)) high = INT32_MIN;
    if (value >= low && value <= high) return true;
  }
  return false;
}

bool InStringRange(const std::string& range, const std::string& value) {
  if (range.empty()) return true;
  for (const std::string& item : Split(range, '|')) {
    if (item == value) return true;
  }
  return false;
}

// The stored description of the value a write went to, for the refusal message.
const RecordValue* DescribedValue(const SettingsRecord& record, const std::string& path, const std::string& kind) {
  if (const RecordValue* v = record.FindValuePath(path, kind)) return v;
  return record.root->FindValue(LastComponent(path), kind);
}

[[noreturn]] void ExplainRefusal(Context& ctx, const std::string& path, const std::string& kind,
                                 const std::string& given, int32_t number) {
  SettingsRecord record = ctx.Record();
  const RecordValue* v = DescribedValue(record, path, kind);
  if (v && v->decoded && kind == "integer" && !InIntegerRange(v->integerRange, number)) {
    Refuse(given + " is outside the range of " + Quote(path) + ", which allows " + v->integerRange + ".");
  }
  if (v && v->decoded && kind == "string" && !InStringRange(U16ToUtf8(v->stringRange), given)) {
    Refuse(Quote(given) + " is not allowed for " + Quote(path) + ", which takes one of " + U16ToUtf8(v->stringRange) + ".");
  }
  Refuse("The library refused to set " + Quote(path) + ".");
}

int RunGet(Context& ctx, const std::string& path) {
  orlHandle h = ctx.Open().handle();
  auto v = ReadValue(h, path);
  if (!v) {
    Text p = FromUtf8(path);
    if (orlSettings_PathExists(h, p.c_str())) Refuse(Quote(path) + " is a folder, not a value; list shows what it holds.");
    Refuse("No value " + Quote(path) + " exists.");
  }
  if (ctx.json) {
    PrintJson({{"path", path}, {"kind", v->kind}, {"value", ValueJson(*v)}});
  } else {
    PrintLine(ValueText(*v));
  }
  return kSuccess;
}

int RunSet(Context& ctx, const std::string& path, const std::string& given) {
  orlHandle h = ctx.Open().handle();
  auto current = ReadValue(h, path);
  // The appliance creates a value in a profile page on its first write; its kind is
  // that of the setting the last component names.
  if (!current && path.find('\\') != std::string::npos && ctx.Appliance()) current = ReadValue(h, LastComponent(path));
  if (!current) {
    Text p = FromUtf8(path);
    if (orlSettings_PathExists(h, p.c_str())) Refuse(Quote(path) + " is a folder, not a value.");
    Refuse("No value " + Quote(path) + " exists.");
  }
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
  if (!ok) ExplainRefusal(ctx, path, kind, given, written.integer);
  if (ctx.json) {
    int64_t revision = 0;
    orlSettings_GetRevision(h, &revision);
    PrintJson({{"path", path}, {"kind", kind}, {"value", ValueJson(written)}, {"revision", revision}});
  }
  return kSuccess;
}

}  // namespace

void AddValueCommands(CLI::App& app, Context& ctx) {
  static std::string getPath, setPath, setValue;
  CLI::App* get = AddCommand(app, ctx, "get", "print one value");
  get->add_option("PATH", getPath, "value path, e.g. processing\\deinterlacing\\contentType")->required();
  get->callback([&ctx] { ctx.run = [&ctx] { return RunGet(ctx, getPath); }; });

  CLI::App* set = AddCommand(app, ctx, "set", "change one value; its kind decides how VALUE is read");
  set->add_option("PATH", setPath, "value path")->required();
  set->add_option("VALUE", setValue,
                  "text; whole number; true/false (on/off, yes/no, 1/0); or hexadecimal bytes for binary values")
      ->required();
  set->callback([&ctx] { ctx.run = [&ctx] { return RunSet(ctx, setPath, setValue); }; });
}

}  // namespace orlcli
