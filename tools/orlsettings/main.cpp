// orlsettings: a command-line host of the settings engine. It reads and changes the
// settings through the library's exports only, as the renderer's settings editor does.
#include <CLI/CLI.hpp>
#include <algorithm>

#include "cli_context.h"
#include "command_runner.h"
#include "host_os.h"
#include "orlSettings.h"
#include "output.h"

using namespace orlcli;

namespace {

// Reports a failure: one sentence on standard error, or with --json a JSON document
// {"error": ..., "exit": ...} on standard output, so scripts read one format.
int Fail(const Context& ctx, const std::string& message, int code) {
  if (ctx.json) {
    PrintJson({{"error", message}, {"exit", code}});
  } else {
    PrintError(message);
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  PrepareConsole();
  Context ctx;
  CLI::App app{"Reads and changes the settings of the Orlenta renderer and the Tarn appliance.", "orlsettings"};
  app.require_subcommand(0, 1);
  AddCommonOptions(&app, ctx);
  // The tool's own version and that of the library it loaded, which may differ.
  app.set_version_flag("--version", [] {
    return std::string("orlsettings " ORLSETTINGS_VERSION " (library ") + orlSettings_GetVersionText() + ")";
  });
  AddCommands(app, ctx);
  AddServeCommand(app, ctx);

  std::vector<std::string> args = CommandLineArguments(argc, argv);
  if (!args.empty()) args.erase(args.begin());
  std::reverse(args.begin(), args.end());  // CLI11 takes them last first
  try {
    app.parse(args);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    return kSuccess;
  } catch (const CLI::CallForAllHelp&) {
    std::fputs(app.help("", CLI::AppFormatMode::All).c_str(), stdout);
    return kSuccess;
  } catch (const CLI::CallForVersion& e) {
    std::printf("%s\n", e.what());
    return kSuccess;
  } catch (const CLI::ParseError& e) {
    std::string message = e.what();
    if (!message.empty() && message.back() != '.') message += ".";
    return Fail(ctx, message, kBadUsage);
  } catch (const CliError& e) {  // a command's own check of its arguments
    return Fail(ctx, e.message, e.code);
  }
  try {
    return ctx.run ? ctx.run() : RunSummary(ctx);
  } catch (const CliError& e) {
    return Fail(ctx, e.message, e.code);
  } catch (const std::exception& e) {
    return Fail(ctx, std::string("The command failed: ") + e.what() + ".", kRefused);
  } catch (...) {
    return Fail(ctx, "The command failed for a reason the program could not name.", kRefused);
  }
}
