// The summary the program prints without a command: which settings file, which
// edition and revision, the displays and the profile groups.
#include <filesystem>

#include "cli_context.h"
#include "host_os.h"
#include "output.h"

namespace orlcli {

namespace {

// Reads the result of the summary operation, in which every key used here without a contains check
// has to be present.
void PrintSummary(const Json& d) {
  const bool appliance = d["edition"] == "appliance";
  PrintLine("Settings file: " + d["file"].get<std::string>() + (d["created"].get<bool>() ? " (created with the defaults)" : ""));
  PrintLine("Edition:       " + d["edition"].get<std::string>());
  PrintLine("Revision:      " + std::to_string(d["revision"].get<int64_t>()));
  int connected = 0;
  // Each true adds 1, so three displays of which two are connected print as "2 connected, 3
  // known".
  for (const Json& x : d["displays"]) connected += x["connected"].get<bool>();
  PrintLine("Displays:      " + std::to_string(connected) + " connected, " + std::to_string(d["displays"].size()) + " known");
  for (const Json& x : d["displays"]) {
    bool current = x["current"];
    std::string line = "  " + std::string(current ? "* " : "  ") + x["name"].get<std::string>() + "  [" +
                       x["id"].get<std::string>() + "]";
    if (x["connected"].get<bool>()) line += " connected";
    if (current) line += ", current";
    PrintLine(line);
  }
  PrintLine("Profile groups: " + std::to_string(d["profileGroups"].size()));
  for (const Json& g : d["profileGroups"]) {
    std::string line = "  " + g["name"].get<std::string>() + "  [" + g["path"].get<std::string>() + "]: ";
    // For such a group neither "active" nor "autoselect" is read, since the incoming video
    // decides.
    if (g.contains("chosenBy")) {
      line += "chosen by the incoming video";
    } else {
      // "active" is either null or an object with a name, so the null test has to come before the
      // name is read.
      line += g["active"].is_null() ? "no profile active" : "active " + Quote(g["active"]["name"].get<std::string>());
      if (!appliance && g["autoselect"].get<bool>()) line += ", automatic selection on";
    }
    PrintLine(line);
  }
}

}  // namespace

int RunSummary(Context& ctx) {
  std::error_code ec;
  // Creating a missing settings file is a change: it runs under the settings lock. Not
  // when the registry copy holds the other edition's settings: that change would be
  // refused, and the summary is a read that shows this edition's defaults instead.
  if (!std::filesystem::exists(PathFromUtf8(ctx.SettingsFilePath()), ec)) {
    Session probe(ctx.SettingsFilePath(), false);
    ctx.changes = !probe.OtherEditionStored();
  }
  Outcome out = Invoke(*FindOperation("summary"), ctx.Open(), Json::object());
  if (!out.ok) throw CliError{out.exit, out.error};
  if (ctx.json) {
    PrintJson(out.result);
  } else {
    PrintSummary(out.result);
  }
  return kSuccess;
}

void AddSummaryCommand(CLI::App& app, Context& ctx) {
  CLI::App* s = AddCommand(app, ctx, "summary",
                           "show the settings file, edition, revision, displays and profile groups (also without a command)");
  // Stores the work for after parsing. The same function can be called directly when no command
  // was given.
  s->callback([&ctx] { ctx.run = [&ctx] { return RunSummary(ctx); }; });
}

}  // namespace orlcli
