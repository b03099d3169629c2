// The editor's JSON API: each operation of /api/ is an operation (or command) of the
// tool, run on the stored settings; its answer is the operation's JSON result, and a
// failure the command line's JSON error ({"error": sentence, "exit": code}).
// docs/EDITOR.md lists them.
#pragma once

#include <string>

#include "web_server.h"

namespace orlcli {

// The handler of /api/NAME for the settings file named.
ApiHandler MakeApi(const std::string& file);

}  // namespace orlcli
