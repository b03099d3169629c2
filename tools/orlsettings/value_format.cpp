/*
 * Reads typed values from the library and renders them as plain text, as a listing line or as
 * JSON. ReadValueOfKind fills the one ValueRead field that belongs to the kind, and the formatters
 * choose their field by that same kind string.
 */
#include "value_format.h"

#include "output.h"

namespace orlcli {

std::string ValueText(const ValueRead& v) {
  if (v.kind == "string") return v.text;
  if (v.kind == "integer") return std::to_string(v.integer);
  if (v.kind == "boolean") return v.boolean ? "true" : "false";
  // Every kind not named above ends up here as hexadecimal.
  return ToHex(v.binary);
}

std::string ValueSummary(const ValueRead& v) {
  if (v.kind == "binary" && v.binary.size() > 16) {
    // A 20-byte value shows 32 digits, then "... (20 bytes)".
    return ToHex(v.binary.substr(0, 16)) + "... (" + std::to_string(v.binary.size()) + " bytes)";
  }
  if (v.kind == "string") return Quote(v.text);
  return ValueText(v);
}

nlohmann::json ValueJson(const ValueRead& v) {
  // Integers and booleans keep their JSON type; the rest become JSON strings.
  if (v.kind == "integer") return v.integer;
  if (v.kind == "boolean") return v.boolean;
  return ValueText(v);
}

std::optional<ValueRead> ReadValueOfKind(orlHandle h, const std::string& pathUtf8, const std::string& kind) {
  Text path = FromUtf8(pathUtf8);
  ValueRead v;
  v.kind = kind;
  if (kind == "string") {
    if (ReadText([&](orlChar* b, int32_t* n) { return orlSettings_GetString(h, path.c_str(), b, n); }, &v.text)) return v;
  } else if (kind == "integer") {
    if (orlSettings_GetInteger(h, path.c_str(), &v.integer)) return v;
  } else if (kind == "boolean") {
    orlBool b = 0;
    if (orlSettings_GetBoolean(h, path.c_str(), &b)) {
      v.boolean = b != 0;
      return v;
    }
  } else if (kind == "binary") {
    void* data = nullptr;
    int32_t size = 0;
    if (orlSettings_GetBinary(h, path.c_str(), &data, &size)) {
      v.binary = TakeBytes(data, size);
      return v;
    }
  }
  return std::nullopt;
}

std::string JoinPath(const std::string& parent, const std::string& child) {
  // An empty parent adds no backslash, so paths never start with one on its account.
  return parent.empty() ? child : parent + "\\" + child;
}

}  // namespace orlcli
