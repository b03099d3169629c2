// Writing one value from the text a user types (or a JSON value), by the value's kind:
// the one place that turns texts into typed writes.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "../library.h"

namespace orlcli {

// Reads text as a value of kind into *out (kind set). False with *problem (a sentence
// about path) when the text is no value of that kind.
bool ParseValueText(const std::string& path, const std::string& kind, const std::string& text, ValueRead* out,
                    std::string* problem);
// A JSON value as the text a user would type: texts as they are, numbers in decimal,
// booleans as true/false; false for anything else.
bool JsonValueText(const nlohmann::json& value, std::string* text);
// The typed write of v at path through the Set exports; the export's result.
bool WriteValue(orlHandle h, const std::string& path, const ValueRead& v);

}  // namespace orlcli
