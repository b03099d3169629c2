// The editor's JSON API: each operation of /api/ is an operation of the tool's command
// layer, run on the settings the server holds open (loaded anew whenever another host
// saved, so nothing of theirs is overwritten; see held_settings.h); its answer is the operation's JSON result, and a
// failure the command line's JSON error ({"error": sentence, "exit": code}).
// docs/EDITOR.md lists them.
#pragma once

#include <memory>

#include "../ops/held_settings.h"
#include "web_server.h"

namespace orlcli {

// The handler of /api/NAME on those settings.
ApiHandler MakeApi(std::shared_ptr<HeldSettings> settings);

}  // namespace orlcli
