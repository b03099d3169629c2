// The editor's JSON API: each operation of /api/ is a command of the tool, run on the
// server's settings handle; its answer is the command's JSON result, and a failure the
// command's JSON error ({"error": sentence, "exit": code}). docs/EDITOR.md lists them.
#pragma once

#include "../cli_context.h"
#include "web_server.h"

namespace orlcli {

// The handler of /api/NAME for the settings of ctx (its --file, or the default file).
ApiHandler MakeApi(Context& ctx);

}  // namespace orlcli
