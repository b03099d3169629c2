// The summary the program prints without a command: which settings file, which
// edition and revision, the displays and the profile groups.
#include <fstream>
#include <system_error>

#include "cli_context.h"
#include "host_os.h"
#include "output.h"
#include "settings_overview.h"

namespace orlcli {

namespace {

// A missing settings file is built from what the library loaded (the defaults), so
// that the next start finds it; the library itself writes only on a change.
bool BuildMissingFile(Context& ctx, const std::string& file) {
  std::filesystem::path path = PathFromUtf8(file);
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) return false;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  Bytes blob = ExportBlob(ctx.Open().handle());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(blob.data(), static_cast<std::streamsize>(blob.size()));
  out.close();
  if (!out) Refuse("Could not create the settings file " + Quote(file) + ".");
  return true;
}

}  // namespace

int RunSummary(Context& ctx) {
  std::string file = ctx.SettingsFilePath();
  std::error_code ec;
  // Creating the missing file is a change: it runs under the settings lock.
  if (!std::filesystem::exists(PathFromUtf8(file), ec)) ctx.changes = true;
  Session& s = ctx.Open();
  bool created = BuildMissingFile(ctx, file);
  bool appliance = ctx.Appliance();
  int64_t revision = 0;
  orlSettings_GetRevision(s.handle(), &revision);
  SettingsRecord record = ctx.Record();
  std::vector<DisplayInfo> displays = Displays(record);
  // The current display is the one the library matched to the host's monitor.
  char currentId[17] = {};
  if (!orlSettings_GetMonitorDeviceId(s.handle(), currentId)) currentId[0] = 0;
  for (DisplayInfo& d : displays) d.renderTarget = !d.id.empty() && d.id == currentId;
  std::vector<GroupInfo> groups = ProfileGroups(record, appliance);
  const char* edition = appliance ? "appliance" : "renderer";

  if (ctx.json) {
    nlohmann::json doc = {{"file", file}, {"created", created}, {"edition", edition}, {"revision", revision}};
    doc["displays"] = nlohmann::json::array();
    for (const DisplayInfo& d : displays) {
      doc["displays"].push_back({{"id", d.id}, {"name", d.name}, {"type", d.deviceType},
                                 {"connected", d.connected}, {"current", d.renderTarget}});
    }
    doc["profileGroups"] = nlohmann::json::array();
    for (const GroupInfo& g : groups) {
      nlohmann::json j = {{"path", g.path}, {"name", g.name}};
      if (g.bySignal) {
        j["chosenBy"] = "signal";
      } else {
        j["active"] = g.activeId.empty() ? nlohmann::json() : nlohmann::json({{"id", g.activeId}, {"name", g.activeName}});
      }
      if (!appliance) j["autoselect"] = g.autoselect;
      doc["profileGroups"].push_back(std::move(j));
    }
    PrintJson(doc);
    return kSuccess;
  }

  PrintLine("Settings file: " + file + (created ? " (created with the defaults)" : ""));
  PrintLine(std::string("Edition:       ") + edition);
  PrintLine("Revision:      " + std::to_string(revision));
  int connected = 0;
  for (const DisplayInfo& d : displays) connected += d.connected;
  PrintLine("Displays:      " + std::to_string(connected) + " connected, " + std::to_string(displays.size()) + " known");
  for (const DisplayInfo& d : displays) {
    std::string line = "  " + std::string(d.renderTarget ? "* " : "  ") + d.name + "  [" + d.id + "]";
    if (d.connected) line += " connected";
    if (d.renderTarget) line += ", current";
    PrintLine(line);
  }
  PrintLine("Profile groups: " + std::to_string(groups.size()));
  for (const GroupInfo& g : groups) {
    std::string line = "  " + g.name + "  [" + g.path + "]: ";
    if (g.bySignal) {
      line += "chosen by the incoming video";
    } else {
      line += g.activeId.empty() ? "no profile active" : "active " + Quote(g.activeName);
      if (!appliance && g.autoselect) line += ", automatic selection on";
    }
    PrintLine(line);
  }
  return kSuccess;
}

void AddSummaryCommand(CLI::App& app, Context& ctx) {
  CLI::App* s = AddCommand(app, ctx, "summary",
                           "show the settings file, edition, revision, displays and profile groups (also without a command)");
  s->callback([&ctx] { ctx.run = [&ctx] { return RunSummary(ctx); }; });
}

}  // namespace orlcli
