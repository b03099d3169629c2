/*
 * Runs one command line inside the process and hands back its exit code, JSON, printed lines and
 * error text as a result. Each call builds a fresh parser, registers the commands and parses; the
 * chosen command leaves its work in ctx.run, which is then invoked while the capture collects the
 * output. Exceptions from parsing or running are turned into an exit code and a message.
 */
#include "command_runner.h"

#include <algorithm>

#include "output.h"

namespace orlcli {

void AddCommands(CLI::App& app, Context& ctx) {
  AddSummaryCommand(app, ctx);
  AddBrowseCommands(app, ctx);
  AddValueCommands(app, ctx);
  AddStringCommands(app, ctx);
  AddTransferCommands(app, ctx);
  AddDisplayCommands(app, ctx);
  AddProfileCommands(app, ctx);
  AddApplianceCommands(app, ctx);
  AddLensCommands(app, ctx);
}

CommandResult RunCommandLine(Context& ctx, const std::vector<std::string>& args) {
  CommandResult result;
  OutputCapture capture;
  // Cleared so that work left from an earlier command line cannot run when this one sets none.
  ctx.run = nullptr;
  ctx.json = true;
  try {
    CLI::App app{"orlsettings", "orlsettings"};
    app.require_subcommand(1, 1);
    std::string file = ctx.file;
    AddCommonOptions(&app, ctx);
    AddCommands(app, ctx);
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
    // The front of the reversed list is the end of the command line: "get x" becomes --json, x,
    // get, and is read as get x --json.
    reversed.insert(reversed.begin(), "--json");
    app.parse(reversed);
    ctx.file = file;  // the server's file stays, whatever the arguments said
    ctx.json = true;
    result.exit = ctx.run ? ctx.run() : static_cast<int>(kBadUsage);
  } catch (const CLI::ParseError& e) {
    result.exit = kBadUsage;
    result.error = e.what();
    if (!result.error.empty() && result.error.back() != '.') result.error += ".";
  } catch (const CliError& e) {
    result.exit = e.code;
    result.error = e.message;
  } catch (const std::exception& e) {
    result.exit = kRefused;
    result.error = std::string("The command failed: ") + e.what();
  }
  ctx.run = nullptr;
  result.json = capture.json;
  result.lines = capture.lines;
  // A command can fail without throwing, as lens does in JSON mode. The captured error text then
  // serves as the message, less its last character, the line end.
  if (result.error.empty() && result.exit != kSuccess) {
    result.error = capture.errors.empty() ? "The command failed." : capture.errors.substr(0, capture.errors.size() - 1);
  }
  return result;
}

}  // namespace orlcli
