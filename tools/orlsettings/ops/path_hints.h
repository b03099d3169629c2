// The refusals for a path that names nothing, with what the user most likely meant: a
// folder instead of a value, "/" written for the separator "\", or a value whose page
// moved (into a profile group) and that now has another path.
#pragma once

#include <string>

#include "../library.h"

namespace orlcli {

[[noreturn]] void NoValue(orlHandle h, const std::string& path);
[[noreturn]] void NoFolder(orlHandle h, const std::string& path);

}  // namespace orlcli
