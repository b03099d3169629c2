// How values look on the console and in JSON.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "library.h"

namespace orlcli {

// The value as a user types it: texts as they are, numbers in decimal, booleans as
// true/false, binary values in hexadecimal.
std::string ValueText(const ValueRead& v);
// Shortened for listings: long binary values show their first bytes and their size.
std::string ValueSummary(const ValueRead& v);
nlohmann::json ValueJson(const ValueRead& v);

// Reads a value of a known kind; none for other kinds or when the path does not resolve.
std::optional<ValueRead> ReadValueOfKind(orlHandle h, const std::string& path, const std::string& kind);

// "parent\child", or child alone below the root.
std::string JoinPath(const std::string& parent, const std::string& child);

}  // namespace orlcli
