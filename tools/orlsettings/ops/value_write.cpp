/*
 * Turns typed text into a typed value and stores it through the Set exports. ParseValueText picks
 * a parser by the kind name and fills the member of ValueRead that belongs to it; WriteValue later
 * picks the export by the same name, so parsing comes first. JsonValueText brings JSON scalars
 * into the same text form.
 */
#include "value_write.h"

#include <cerrno>
#include <cstdlib>

#include "../output.h"

namespace orlcli {

namespace {

bool ParseInteger(const std::string& text, int32_t* out) {
  // Twelve characters leave room for the longest 32-bit number, "-2147483648" with its eleven.
  if (text.empty() || text.size() > 12) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text.c_str(), &end, 10);
  // strtoll stops at the first character it cannot use, so "12x" leaves *end at 'x' and is
  // refused; end still at the start means no digits at all.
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
    // The result says whether the text was understood, not what it means: "off" stores false and
    // returns true.
    if (text == f) return !(*out = false);
  }
  return false;
}

}  // namespace

bool ParseValueText(const std::string& path, const std::string& kind, const std::string& text, ValueRead* out,
                    std::string* problem) {
  out->kind = kind;
  if (kind == "string") {
    out->text = text;
    return true;
  }
  if (kind == "integer") {
    if (ParseInteger(text, &out->integer)) return true;
    *problem = Quote(path) + " holds an integer, and " + Quote(text) + " is not a 32-bit whole number.";
    return false;
  }
  if (kind == "boolean") {
    if (ParseBoolean(text, &out->boolean)) return true;
    *problem = Quote(path) + " holds a boolean, and " + Quote(text) + " is neither true nor false.";
    return false;
  }
  if (kind == "binary") {
    if (FromHex(text, &out->binary)) return true;
    *problem = Quote(path) + " holds binary data, and " + Quote(text) + " is not hexadecimal bytes.";
    return false;
  }
  *problem = Quote(path) + " holds a value of the kind " + Quote(kind) + ", which cannot be written.";
  return false;
}

bool JsonValueText(const nlohmann::json& value, std::string* text) {
  if (value.is_string()) {
    *text = value.get<std::string>();
  } else if (value.is_boolean()) {
    *text = value.get<bool>() ? "true" : "false";
  } else if (value.is_number_integer()) {
    *text = std::to_string(value.get<int64_t>());
  } else {
    // Fractions, null, arrays and objects have no text form here.
    return false;
  }
  return true;
}

bool WriteValue(orlHandle h, const std::string& path, const ValueRead& v) {
  Text p = FromUtf8(path);
  if (v.kind == "string") {
    Text t = FromUtf8(v.text);
    return orlSettings_SetString(h, p.c_str(), t.c_str());
  }
  if (v.kind == "integer") return orlSettings_SetInteger(h, p.c_str(), v.integer);
  if (v.kind == "boolean") return orlSettings_SetBoolean(h, p.c_str(), v.boolean ? ORL_TRUE : ORL_FALSE);
  if (v.kind == "binary") {
    return orlSettings_SetBinary(h, p.c_str(), v.binary.data(), static_cast<int32_t>(v.binary.size()));
  }
  // A kind outside these four reaches no export and counts as a failed write.
  return false;
}

}  // namespace orlcli
