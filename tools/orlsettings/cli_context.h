// What every command shares: the common options, the settings file they name and the
// handle opened on it.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <memory>
#include <string>

#include "library.h"
#include "ops/ops.h"

namespace orlcli {

struct Context {
  // --file and --json, accepted by the program and by every command.
  std::string file;
  bool json = false;

  // The command the parse chose; returns the exit code.
  std::function<int()> run;

  // Set by a command that may change the stored settings: its session then takes the
  // settings lock before the settings are loaded.
  bool changes = false;

  // The settings file the command works on: --file, or the default place.
  std::string SettingsFilePath() const;
  // The session on that file (opened once, for a change when `changes` is set); its
  // handle() opens the library's handle.
  Session& Open();
  // Whether the library runs as the appliance edition (its tree holds the profile folders).
  bool Appliance();

 private:
  std::unique_ptr<Session> session_;
};

// Whether the program runs under the appliance's name ("TarnRender", with or without
// ".exe", in any case), which makes the library the appliance edition. main tells it
// the program's path first.
void SetProgramPath(const std::string& path);
bool ApplianceProgram();

// Adds --file, --json to a command, bound to the context.
void AddCommonOptions(CLI::App* command, Context& ctx);
// Adds a command, listed under the heading of its family in the help.
CLI::App* AddCommand(CLI::App& app, Context& ctx, const std::string& name, const std::string& description,
                     const std::string& heading = "Settings");

// Adds a command bound to an operation of the command layer: args() gives its
// arguments when it runs, printText shows its result without --json (with --json the
// result is printed as it is).
CLI::App* AddOperationCommand(CLI::App& app, Context& ctx, const std::string& operation, const std::string& description,
                              const std::string& heading, std::function<Json()> args,
                              std::function<void(const Json&)> printText);

// The command families; each adds its commands to the program.
void AddSummaryCommand(CLI::App& app, Context& ctx);
void AddBrowseCommands(CLI::App& app, Context& ctx);
void AddValueCommands(CLI::App& app, Context& ctx);
void AddStringCommands(CLI::App& app, Context& ctx);
void AddTransferCommands(CLI::App& app, Context& ctx);
void AddDisplayCommands(CLI::App& app, Context& ctx);
void AddProfileCommands(CLI::App& app, Context& ctx);
void AddApplianceCommands(CLI::App& app, Context& ctx);
void AddHistoryCommands(CLI::App& app, Context& ctx);
void AddLensCommands(CLI::App& app, Context& ctx);
void AddServeCommand(CLI::App& app, Context& ctx);
// The hidden command of shell completion; added last, it sees every other command.
void AddCompleteCommand(CLI::App& app, Context& ctx);

// The summary the program prints when it is run without a command.
int RunSummary(Context& ctx);

}  // namespace orlcli
