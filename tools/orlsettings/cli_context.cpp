#include "cli_context.h"

#include "host_os.h"
#include "output.h"

namespace orlcli {

std::string Context::SettingsFilePath() const {
  if (!file.empty()) return file;
  std::string folder = DefaultSettingsFolder();
  if (folder.empty()) BadUsage("No default place for the settings file is known here; name one with --file.");
  return PathToUtf8(PathFromUtf8(folder) / "settings.bin");
}

Settings& Context::Open() {
  if (!settings_) {
    // The host renders to the primary monitor, as the renderer does when it starts.
    orlMonitor monitor = nullptr;
    for (const HostMonitor& m : ConnectedMonitors()) {
      if (m.primary || !monitor) monitor = m.handle;
    }
    settings_ = std::make_unique<Settings>(SettingsFilePath(), monitor);
    if (!settings_->ok()) Refuse("The library could not open the settings.");
  }
  return *settings_;
}

SettingsRecord Context::Record() {
  SettingsRecord record;
  if (!ReadSettingsRecord(ExportBlob(Open().handle()), &record)) Refuse("The library handed out no readable settings.");
  return record;
}

bool Context::Appliance() {
  Text temporary = FromUtf8("profiles\\xtraProfiles\\temporary");
  return orlSettings_PathExists(Open().handle(), temporary.c_str()) != 0;
}

void AddCommonOptions(CLI::App* command, Context& ctx) {
  command->add_option("--file", ctx.file, "settings file to work on (default: the user's own)");
  command->add_flag("--json", ctx.json, "print the result as JSON");
}

CLI::App* AddCommand(CLI::App& app, Context& ctx, const std::string& name, const std::string& description,
                     const std::string& heading) {
  CLI::App* command = app.add_subcommand(name, description);
  command->group(heading);
  AddCommonOptions(command, ctx);
  return command;
}

}  // namespace orlcli
