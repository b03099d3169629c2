// Runs one command of the tool on an open context, as the command line would, and
// gives back what it printed: the editor's server answers its API this way, so the
// server and the command line share every command.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_context.h"

namespace orlcli {

// Every command of the tool but serve, added to a program.
void AddCommands(CLI::App& app, Context& ctx);

struct CommandResult {
  int exit = 0;           // the command's exit code
  nlohmann::json json;    // with --json: the document it printed (null when none)
  std::string lines;      // plain lines it printed
  std::string error;      // the sentence of a failure (empty on success)
};

// Parses args (the command and its arguments, as typed after "orlsettings") and runs
// the command on ctx with JSON output. Options a command does not get keep their
// defaults, never the values of an earlier run. Never throws.
CommandResult RunCommandLine(Context& ctx, const std::vector<std::string>& args);

}  // namespace orlcli
