// lens: recalls a lens memory of a JVC or Sony projector the way the renderer does,
// by activating a profile that asks for one inside the device folder of a connected
// display, and waits for the library to report the end of the recall.
//
// The work happens on a handle without a settings file, which saves nowhere, so the
// user's settings stay as they are.
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "cli_context.h"
#include "host_os.h"
#include "output.h"
#include "settings_overview.h"

namespace orlcli {

namespace {

struct LensArgs {
  std::string family, address;
  int number = -1;
  int timeoutSeconds = 90;
};

// What the lens-memory worker reported; the callback runs on its thread.
struct LensProgress {
  std::mutex mu;
  std::condition_variable changed;
  bool began = false, ended = false;
};
LensProgress progress;

void ORL_CALL OnLensMemory(uint64_t, orlBool activating) {
  std::lock_guard<std::mutex> lock(progress.mu);
  if (activating) {
    progress.began = true;
  } else if (progress.began) {
    progress.ended = true;
  }
  progress.changed.notify_all();
}

bool IsIpv4(const std::string& text) {
  std::vector<std::string> parts = Split(text, '.');
  if (parts.size() != 4) return false;
  for (const std::string& p : parts) {
    if (p.empty() || p.size() > 3 || p.find_first_not_of("0123456789") != std::string::npos || std::stoi(p) > 255) {
      return false;
    }
  }
  return true;
}

void SetText(orlHandle h, const std::string& path, const std::string& value) {
  Text p = FromUtf8(path), v = FromUtf8(value);
  if (!orlSettings_SetString(h, p.c_str(), v.c_str())) Refuse("The library refused to set " + Quote(path) + ".");
}

int RunLens(Context& ctx, const LensArgs& a) {
  std::string type = a.family == "jvc" ? "JvcProjector" : a.family == "sony" ? "SonyProjector" : "";
  if (type.empty()) BadUsage("The projector is jvc or sony, not " + Quote(a.family) + ".");
  if (!IsIpv4(a.address)) BadUsage(Quote(a.address) + " is not an IPv4 address such as 192.168.1.20.");
  if (a.number < 0 || a.number > 9) BadUsage("Lens memories are numbered 0 to 9.");

  orlMonitor monitor = nullptr;
  for (const HostMonitor& m : ConnectedMonitors()) {
    if (m.primary || !monitor) monitor = m.handle;
  }
  Settings scratch("", monitor);
  if (!scratch.ok()) Refuse("The library could not open the settings.");
  orlHandle h = scratch.handle();
  SettingsRecord record;
  if (!ReadSettingsRecord(ExportBlob(h), &record)) Refuse("The library handed out no readable settings.");
  // The projector is reached through a connected display's device folder; the current
  // display when there is one.
  char current[17] = {};
  orlSettings_GetMonitorDeviceId(h, current);
  std::string device;
  for (const DisplayInfo& d : Displays(record)) {
    if (d.connected && (device.empty() || d.id == current)) device = d.id;
  }
  if (device.empty()) {
    Refuse("A lens memory is recalled through the device folder of a connected display, and none is connected.");
  }
  std::string folder = "devices\\" + device;
  SetText(h, folder + "\\ipControlType", type);
  SetText(h, folder + "\\ipControlAddr", a.address);
  Text f = FromUtf8(folder), page = FromUtf8("screenConfig"), name = FromUtf8("lens memory");
  if (!orlSettings_CreateProfileGroup(h, f.c_str(), page.c_str(), name.c_str(), name.c_str())) {
    Refuse("The display's screen page is already part of a profile group; use that group's profiles instead.");
  }
  std::string group = folder + "\\ProfileRoot{screenConfig}";
  std::string pagePath = group + "\\Profile1{screenConfig}\\screenConfig\\";
  Text setLens = FromUtf8(pagePath + "setLensMem"), lensNumber = FromUtf8(pagePath + "lensMemNum");
  if (!orlSettings_SetBoolean(h, setLens.c_str(), ORL_TRUE) || !orlSettings_SetInteger(h, lensNumber.c_str(), a.number)) {
    Refuse("The library refused the lens memory settings of the display.");
  }

  orlSettings_RegisterLensMemoryCallback(&OnLensMemory, 0);
  orlSettings_EnableLensMemoryHandling();
  orlSettings_ResetLensMemory();
  Text g = FromUtf8(group), profile = FromUtf8("Profile1{screenConfig}");
  if (!orlSettings_ActivateProfile(h, g.c_str(), profile.c_str())) Refuse("The library did not activate the lens profile.");

  if (!ctx.json) PrintLine("Recalling lens memory " + std::to_string(a.number) + " of the projector at " + a.address + "...");
  std::unique_lock<std::mutex> lock(progress.mu);
  // A projector that is off, unreachable or already at that memory is left alone; the
  // worker gives up on it within a few connection attempts.
  bool began = progress.changed.wait_for(lock, std::chrono::seconds(20), [] { return progress.began; });
  bool ended = began && progress.changed.wait_for(lock, std::chrono::seconds(a.timeoutSeconds), [] { return progress.ended; });
  lock.unlock();
  orlSettings_RegisterLensMemoryCallback(nullptr, 0);
  if (!began) Refuse("No recall was started: the projector is off, unreachable or already at that memory.");
  if (!ended) Refuse("The projector did not finish the recall within " + std::to_string(a.timeoutSeconds) + " seconds.");
  if (ctx.json) {
    PrintJson({{"projector", a.family}, {"address", a.address}, {"memory", a.number}, {"done", true}});
  } else {
    // The library reports the end of the recall, not whether the projector obeyed.
    PrintLine("The recall has ended.");
  }
  return kSuccess;
}

}  // namespace

void AddLensCommands(CLI::App& app, Context& ctx) {
  static LensArgs a;
  CLI::App* c = AddCommand(app, ctx, "lens", "recall a lens memory of a projector and wait for the end of the recall",
                         "Displays and projectors");
  c->add_option("PROJECTOR", a.family, "jvc or sony")->required();
  c->add_option("ADDRESS", a.address, "the projector's IPv4 address")->required();
  c->add_option("NUMBER", a.number, "lens memory 0 to 9")->required();
  c->add_option("--timeout", a.timeoutSeconds, "seconds to wait for the end of the recall (default 90)");
  c->callback([&ctx] { ctx.run = [&ctx] { return RunLens(ctx, a); }; });
}

}  // namespace orlcli
