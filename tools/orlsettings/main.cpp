// orlsettings: a command-line host of the settings engine. It reads and changes the
// settings through the library's exports only, as the renderer's settings editor does.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "cli_context.h"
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
  // Handed back so that main can report and leave in one statement.
  return code;
}

// What --help tells after the commands: exit codes, environment, files, examples.
std::string HelpFooter() {
  // A raw string, so the backslashes in paths print as they stand. The text must not contain a
  // closing parenthesis directly followed by a double quote, since that would end the literal.
  return R"(Exit codes:
  0  success
  1  refused: the settings do not allow it, a file could not be read or written, a
     change could not be saved, or the settings lock was not had in time
  2  bad usage: an unknown command or option, a missing or malformed argument
With --json every result, and every error as {"error": "...", "exit": N}, is one JSON
document on standard output.

Settings file (--file FILE, else the default place):
  Linux    $XDG_CONFIG_HOME/orlSettings/settings.bin (else ~/.config/orlSettings/...)
  Windows  %APPDATA%\orlSettings\settings.bin
  Run as TarnRender (the appliance edition) the default file is tarn-settings.bin in
  the same folder. Besides the file the library keeps a second copy of the settings in
  the registry (HKEY_CURRENT_USER\Software\Kelbrin\Orlenta, value "Settings"; on Linux
  a folder tree below $ORL_REGISTRY_ROOT, else ~/.config/orlSettings/registry), shared
  by every settings file and both editions: the copy with the higher revision wins at
  load. Give separate settings their own ORL_REGISTRY_ROOT on Linux.
  A change is refused when the settings file, or the registry copy the run loaded,
  holds the other edition's settings (a save would replace them); reads go on.
  Changes take the lock FILE.lock beside the settings file.

Paths: ids or display names joined by "\", matched without regard to case, e.g.
  processing\deinterlacing\contentType. A display's settings are reached by its name:
  devices\<display name>\..., as monitors shows it (its id changes until it is saved).

Environment:
  ORLSETTINGS_LOCK_TIMEOUT  seconds a change waits for the settings lock (default 10)
  XDG_CONFIG_HOME, HOME     the default place on Linux; APPDATA on Windows
  ORL_REGISTRY_ROOT         Linux: the folder that stands in for the registry
  ORL_DRM_ROOT              Linux: the DRM connector tree monitors are read from
  docs/CONFIGURATION.md lists everything the library itself reads.

Examples:
  orlsettings get "processing\deinterlacing\contentType"
  orlsettings set "processing\artifactRemoval\debandLevel" 2
  orlsettings describe debandLevel
  orlsettings find "*deband*"
  orlsettings diff --json
  orlsettings dump > mine.json && orlsettings load mine.json
  orlsettings reset "processing\artifactRemoval"
  orlsettings recheck --number srcfps=23.976 --bool hdr=true
)";
}

// Edits between two words (insertions, deletions, substitutions), without regard to case.
size_t Distance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t up = row[j];
      bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// "No command "word" exists" and the listed commands nearest to it.
std::string NoSuchCommand(CLI::App& app, const std::string& word) {
  std::vector<std::pair<size_t, std::string>> nearest;
  for (CLI::App* c : app.get_subcommands([](CLI::App*) { return true; })) {
    if (c->get_group().empty()) continue;  // hidden commands are not offered
    const std::string& name = c->get_name();
    size_t d = Distance(word, name);
    // A command that begins with the word, or one a few edits away.
    if (name.rfind(word, 0) == 0 && word.size() >= 2) d = std::min<size_t>(d, 1);
    if (d <= std::max<size_t>(2, word.size() / 3)) nearest.emplace_back(d, name);
  }
  std::sort(nearest.begin(), nearest.end());
  std::string sentence = "No command " + Quote(word) + " exists.";
  if (!nearest.empty()) {
    sentence += " The nearest: ";
    for (size_t i = 0; i < nearest.size() && i < 3; ++i) sentence += (i ? ", " : "") + nearest[i].second;
    sentence += ".";
  }
  return sentence + " orlsettings --help lists the commands.";
}

}  // namespace

int main(int argc, char** argv) {
  PrepareConsole();
  Context ctx;
  CLI::App app{"Reads and changes the settings of the Orlenta renderer and the Tarn appliance.", "orlsettings"};
  app.require_subcommand(0, 1);
  // Arguments that begin with "/" are values (a rule text "// comment", a text "/x"),
  // also on Windows, where the parser would otherwise take them for options; the
  // subcommands take this over when they are added.
  app.allow_windows_style_options(false);
  AddCommonOptions(&app, ctx);
  // The tool's own version and that of the library it loaded, which may differ.
  app.set_version_flag("--version", [] {
    return std::string("orlsettings " ORLSETTINGS_VERSION " (library ") + orlSettings_GetVersionText() + ")";
  });
  AddSummaryCommand(app, ctx);
  AddBrowseCommands(app, ctx);
  AddValueCommands(app, ctx);
  AddStringCommands(app, ctx);
  AddTransferCommands(app, ctx);
  AddHistoryCommands(app, ctx);
  AddDisplayCommands(app, ctx);
  AddProfileCommands(app, ctx);
  AddApplianceCommands(app, ctx);
  AddLensCommands(app, ctx);
  AddServeCommand(app, ctx);

  app.footer(HelpFooter());
  // "help" and "help COMMAND" show what --help shows.
  std::string helpTopic;
  CLI::App* help = app.add_subcommand("help", "show this help, or that of COMMAND");
  help->add_option("COMMAND", helpTopic, "a command");
  help->callback([&] {
    CLI::App* topic = nullptr;
    for (CLI::App* c : app.get_subcommands([](CLI::App*) { return true; })) {
      if (c->get_name() == helpTopic) topic = c;
    }
    if (!helpTopic.empty() && !topic) BadUsage("No command " + Quote(helpTopic) + " exists; orlsettings --help lists them.");
    ctx.run = [&app, topic] {
      std::fputs(topic ? topic->help().c_str() : app.help().c_str(), stdout);
      return static_cast<int>(kSuccess);
    };
  });

  AddCompleteCommand(app, ctx);

  std::vector<std::string> args = CommandLineArguments(argc, argv);
  if (!args.empty()) {
    SetProgramPath(args.front());
    args.erase(args.begin());
  }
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
    // A first word that is no command (nor an option) is named as such, with the nearest
    // commands.
    std::vector<std::string> given(args.rbegin(), args.rend());
    if (!given.empty() && !given[0].empty() && given[0][0] != '-') {
      bool known = false;
      for (CLI::App* c : app.get_subcommands([](CLI::App*) { return true; })) known = known || c->get_name() == given[0];
      if (!known) return Fail(ctx, NoSuchCommand(app, given[0]), kBadUsage);
    }
    std::string message = e.what();
    if (!message.empty() && message.back() != '.') message += ".";
    message += " orlsettings --help lists the commands and options.";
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
