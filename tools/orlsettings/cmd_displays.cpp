// monitors: the displays the library knows, which are connected, and what the
// library answers about them (device, HDR support, bit depth, EDID). Each monitor the
// system hands the host is made the current display in turn; where the system hands
// out no monitors, the answers are those for the library's current display.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>

#include "cli_context.h"
#include "host_os.h"
#include "output.h"
#include "settings_overview.h"
#include "text.h"
#include "value_format.h"

namespace orlcli {

namespace {

std::optional<nlohmann::json> DecodedEdid(const Bytes& bytes);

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
    nlohmann::json j = {{"id", d.id}, {"name", d.name}, {"type", d.deviceType}, {"connected", d.connected},
                        {"renderTarget", d.renderTarget}};
    // What the stored EDID of the display says (the first identification that has one).
    for (const std::string& idFolder : d.edidIds) {
      auto stored = ReadValueOfKind(h, "devices\\" + d.id + "\\" + idFolder + "\\edid", "binary");
      std::optional<nlohmann::json> edid = stored ? DecodedEdid(stored->binary) : std::nullopt;
      if (edid) {
        j["edid"] = *edid;
        break;
      }
    }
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

// What the library reads from EDID bytes; none when they hold no EDID base block.
std::optional<nlohmann::json> DecodedEdid(const Bytes& bytes) {
  orlEdidInfo info{};
  if (bytes.size() > 65536 || !orlSettings_DecodeEdid(bytes.data(), static_cast<int32_t>(bytes.size()), &info)) {
    return std::nullopt;
  }
  nlohmann::json lines = nlohmann::json::array();
  for (const auto& l : info.identityLines) {
    if (l[0]) lines.push_back(Cp1252ToUtf8(l));
  }
  return nlohmann::json{{"manufacturer", info.manufacturer},
                        {"vendor", info.vendor},
                        {"productCode", info.productCode},
                        {"serialNumber", info.serialNumber},
                        {"week", info.week},
                        {"year", info.year + 1990},
                        {"identity", lines},
                        {"displayName", ToUtf8(info.displayName, std::char_traits<orlChar>::length(info.displayName))},
                        {"hdr", info.supportsHdr != 0},
                        {"bitDepth", info.bitDepth}};
}

// edid FILE: what the library reads from an EDID file.
int RunEdid(Context& ctx, const std::string& file) {
  std::ifstream in(PathFromUtf8(file), std::ios::binary);
  if (!in) Refuse("Could not read " + Quote(file) + ".");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() > 65536) Refuse(Quote(file) + " is too large to be an EDID.");
  std::optional<nlohmann::json> edid = DecodedEdid(bytes);
  if (!edid) Refuse(Quote(file) + " does not hold an EDID base block.");
  const nlohmann::json& e = *edid;
  if (ctx.json) {
    nlohmann::json doc = {{"file", file}, {"bytes", bytes.size()}};
    doc.update(e);
    PrintJson(doc);
    return kSuccess;
  }
  char product[8];
  std::snprintf(product, sizeof product, "%04X", e["productCode"].get<int>());
  const std::string vendor = e["vendor"];
  const std::string name = e["displayName"];
  const int week = e["week"];
  PrintLine("Manufacturer:  " + e["manufacturer"].get<std::string>() + (vendor.empty() ? "" : " (" + vendor + ")"));
  PrintLine(std::string("Product code:  ") + product);
  PrintLine("Serial number: " + std::to_string(e["serialNumber"].get<uint32_t>()));
  PrintLine("Made:          " + (week ? "week " + std::to_string(week) + " of " : std::string()) +
            std::to_string(e["year"].get<int>()));
  for (const auto& l : e["identity"]) PrintLine("Identity:      " + l.get<std::string>());
  PrintLine("Display name:  " + (name.empty() ? std::string("(none)") : name));
  PrintLine(std::string("HDR:           ") + (e["hdr"].get<bool>() ? "yes (SMPTE ST 2084)" : "no"));
  PrintLine("Bit depth:     " + std::to_string(e["bitDepth"].get<int>()) + " bits per colour");
  return kSuccess;
}

}  // namespace

void AddDisplayCommands(CLI::App& app, Context& ctx) {
  CLI::App* m = AddCommand(app, ctx, "monitors", "list the connected monitors with their names, HDR support and bit depth",
                            "Displays and projectors");
  m->callback([&ctx] { ctx.run = [&ctx] { return RunMonitors(ctx); }; });

  static std::string edidFile;
  CLI::App* e = AddCommand(app, ctx, "edid", "decode an EDID file: manufacturer, product, serial, date, names, HDR and bit depth",
                            "Displays and projectors");
  e->add_option("FILE", edidFile, "EDID file (128 bytes or more)")->required();
  e->callback([&ctx] { ctx.run = [&ctx] { return RunEdid(ctx, edidFile); }; });
}

}  // namespace orlcli
