// monitors: the displays the library knows, which are connected, and what the
// library answers about them (device, HDR support, bit depth, EDID). Each monitor the
// system hands the host is made the current display in turn; where the system hands
// out no monitors, the answers are those for the library's current display.
#include "cli_context.h"
#include "host_os.h"
#include "output.h"
#include "settings_overview.h"

namespace orlcli {

namespace {

struct MonitorReport {
  std::string system;  // the system's name of the output, when the host has a handle
  bool queried = false;
  std::string deviceId;
  bool hdr = false;
  int32_t bitDepth = 8;
  size_t edidBytes = 0;
};

// What the library answers for its current display.
MonitorReport QueryCurrent(orlHandle h) {
  MonitorReport r;
  char id[17] = {};
  if (!orlSettings_GetMonitorDeviceId(h, id)) return r;
  r.queried = true;
  r.deviceId = id;
  r.hdr = orlSettings_DoesMonitorSupportHdr(h) != 0;
  r.bitDepth = orlSettings_GetMonitorBitdepth(h);
  void* edid = nullptr;
  r.edidBytes = TakeBytes(edid, orlSettings_GetMonitorEdid(h, &edid)).size();
  return r;
}

int RunMonitors(Context& ctx) {
  orlHandle h = ctx.Open().handle();
  std::vector<MonitorReport> reports;
  for (const HostMonitor& m : ConnectedMonitors()) {
    orlSettings_SetMonitor(h, m.handle);
    MonitorReport r = QueryCurrent(h);
    r.system = m.name;
    reports.push_back(r);
  }
  if (reports.empty()) {
    MonitorReport current = QueryCurrent(h);
    if (current.queried) reports.push_back(current);
  }
  std::vector<DisplayInfo> displays = Displays(ctx.Record());

  nlohmann::json list = nlohmann::json::array();
  int shown = 0;
  for (const DisplayInfo& d : displays) {
    const MonitorReport* r = nullptr;
    for (const MonitorReport& m : reports) {
      if (m.deviceId == d.id) r = &m;
    }
    if (!d.connected && !r) continue;
    ++shown;
    nlohmann::json j = {{"id", d.id}, {"name", d.name}, {"type", d.deviceType}, {"connected", d.connected}};
    std::string line = "  " + d.name + "  [" + d.id + "]";
    if (r) {
      j["output"] = r->system;
      j["hdr"] = r->hdr;
      j["bitDepth"] = r->bitDepth;
      j["edidBytes"] = r->edidBytes;
      if (!r->system.empty()) line += "  " + r->system;
      line += std::string(r->hdr ? "  HDR" : "  no HDR") + ", " + std::to_string(r->bitDepth) + " bits per colour, EDID " +
              std::to_string(r->edidBytes) + " bytes";
    } else {
      line += "  (HDR and bit depth are reported for the current display only)";
    }
    list.push_back(std::move(j));
    if (!ctx.json) PrintLine(line);
  }
  if (ctx.json) {
    PrintJson({{"monitors", list}});
  } else if (shown == 0) {
    PrintLine("No display is connected.");
  }
  return kSuccess;
}

}  // namespace

void AddDisplayCommands(CLI::App& app, Context& ctx) {
  CLI::App* m = AddCommand(app, ctx, "monitors", "list the connected monitors with their names, HDR support and bit depth",
                            "Displays and projectors");
  m->callback([&ctx] { ctx.run = [&ctx] { return RunMonitors(ctx); }; });
}

}  // namespace orlcli
