// Operations that show the settings as a whole and the displays: summary, monitors, edid.
#include <cstdio>
#include <filesystem>
#include <optional>

#include "../file_io.h"
#include "../host_os.h"
#include "../value_format.h"
#include "ops.h"
#include "tree_overview.h"

namespace orlcli {

namespace {

constexpr size_t kMaxEdid = 65536;

// What the library reads from EDID bytes; none when they hold no EDID base block.
std::optional<Json> DecodedEdid(const Bytes& bytes) {
  orlEdidInfo info{};
  if (bytes.size() > kMaxEdid || !orlSettings_DecodeEdid(bytes.data(), static_cast<int32_t>(bytes.size()), &info)) {
    return std::nullopt;
  }
  Json lines = Json::array();
  for (const auto& l : info.identityLines) {
    if (l[0]) lines.push_back(Cp1252ToUtf8(l));
  }
  return Json{{"manufacturer", info.manufacturer},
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

Json Summary(Session& s, const Json&) {
  const std::string& file = s.file();
  std::error_code ec;
  bool missing = !std::filesystem::exists(PathFromUtf8(file), ec);
  orlHandle h = s.handle();
  // A missing settings file is built from what the library loaded (the defaults), so
  // that the next start finds it; the library itself writes only on a change. Only a
  // session for a change (under the lock) does so.
  bool created = false;
  if (missing && s.forChange()) {
    Bytes blob = ExportBlob(h);
    WriteFileWhole(file, blob);
    created = true;
  }
  bool appliance = s.Appliance();
  Json doc = {{"file", file}, {"created", created}, {"edition", appliance ? "appliance" : "renderer"},
              {"revision", s.Revision()}};
  char currentId[17] = {};
  if (!orlSettings_GetMonitorDeviceId(h, currentId)) currentId[0] = 0;
  doc["displays"] = Json::array();
  for (const DisplayEntry& d : DisplayList(h)) {
    doc["displays"].push_back({{"id", d.id}, {"name", d.name}, {"type", d.deviceType}, {"connected", d.connected},
                               {"current", !d.id.empty() && d.id == currentId}});
  }
  doc["profileGroups"] = Json::array();
  for (const GroupEntry& g : GroupList(h, appliance)) {
    Json j = {{"path", g.path}, {"name", g.name}};
    if (g.bySignal) {
      j["chosenBy"] = "signal";
    } else {
      const ProfileEntry* a = g.Active();
      j["active"] = a ? Json({{"id", a->id}, {"name", a->name}}) : Json();
    }
    if (!appliance) j["autoselect"] = g.autoselect;
    doc["profileGroups"].push_back(std::move(j));
  }
  return doc;
}

struct MonitorReport {
  std::string system;
  bool queried = false;
  std::string deviceId;
  bool hdr = false;
  int32_t bitDepth = 8;
  size_t edidBytes = 0;
};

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

// The displays the library knows and which are connected; each monitor the system
// hands the host is made the current display in turn to ask about it. The "path" of
// each names its device folder by the display's name, which (unlike its id before the
// first save) stays the same from run to run.
Json Monitors(Session& s, const Json&) {
  orlHandle h = s.handle();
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
  std::vector<DisplayEntry> displays = DisplayList(h);
  Json list = Json::array();
  for (const DisplayEntry& d : displays) {
    const MonitorReport* r = nullptr;
    for (const MonitorReport& m : reports) {
      if (m.deviceId == d.id) r = &m;
    }
    if (!d.connected && !r) continue;
    int sameName = 0;
    for (const DisplayEntry& o : displays) sameName += o.name == d.name;
    Json j = {{"id", d.id}, {"name", d.name}, {"type", d.deviceType}, {"connected", d.connected},
              {"renderTarget", d.renderTarget},
              {"path", "devices\\" + (sameName == 1 && !d.name.empty() ? d.name : d.id)}};
    // What the stored EDID of the display says (the first identification that has one).
    for (const std::string& idFolder : d.edidIds) {
      auto stored = ReadValueOfKind(h, "devices\\" + d.id + "\\" + idFolder + "\\edid", "binary");
      std::optional<Json> edid = stored ? DecodedEdid(stored->binary) : std::nullopt;
      if (edid) {
        j["edid"] = *edid;
        break;
      }
    }
    if (r) {
      j["output"] = r->system;
      j["hdr"] = r->hdr;
      j["bitDepth"] = r->bitDepth;
      j["edidBytes"] = r->edidBytes;
    }
    list.push_back(std::move(j));
  }
  return {{"monitors", list}};
}

Json Edid(Session&, const Json& args) {
  const std::string file = NeedText(args, "file");
  Bytes bytes = ReadFileBounded(file, kMaxEdid, "an EDID");
  std::optional<Json> edid = DecodedEdid(bytes);
  if (!edid) Refuse(Quote(file) + " does not hold an EDID base block.");
  Json doc = {{"file", file}, {"bytes", bytes.size()}};
  doc.update(*edid);
  return doc;
}

}  // namespace

void AddOverviewOperations(std::vector<Operation>* ops) {
  ops->push_back({"summary", false, Summary});
  ops->push_back({"monitors", false, Monitors});
  ops->push_back({"edid", false, Edid});
}

}  // namespace orlcli
