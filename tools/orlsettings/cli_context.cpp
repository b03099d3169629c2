#include "cli_context.h"

#include <filesystem>

#include "host_os.h"
#include "output.h"

namespace orlcli {

namespace {
std::string& ProgramPath() {
  static std::string path;
  return path;
}
}  // namespace

void SetProgramPath(const std::string& path) { ProgramPath() = path; }

bool ApplianceProgram() {
  std::string name = PathToUtf8(PathFromUtf8(ProgramPath()).filename());
  for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return name == "tarnrender" || name == "tarnrender.exe";
}

std::string Context::SettingsFilePath() const {
  // The library writes a settings file only where it can check the folder: a name
  // relative to the current folder becomes a whole path first.
  if (!file.empty()) {
    std::error_code ec;
    std::filesystem::path whole = std::filesystem::absolute(PathFromUtf8(file), ec);
    return ec ? file : PathToUtf8(whole);
  }
  std::string folder = DefaultSettingsFolder();
  if (folder.empty()) BadUsage("No default place for the settings file is known here; name one with --file.");
  // Each edition has a file of its own, so that running the appliance's commands never
  // replaces the renderer's settings file (the registry copy is shared, see --help).
  return PathToUtf8(PathFromUtf8(folder) / (ApplianceProgram() ? "tarn-settings.bin" : "settings.bin"));
}

Session& Context::Open() {
  if (!session_) {
    session_ = std::make_unique<Session>(SettingsFilePath(), changes);
    session_->onNotice = [](const std::string& sentence) { PrintError(sentence); };
  }
  return *session_;
}

bool Context::Appliance() {
  return Open().Appliance();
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

CLI::App* AddOperationCommand(CLI::App& app, Context& ctx, const std::string& operation, const std::string& description,
                              const std::string& heading, std::function<Json()> args,
                              std::function<void(const Json&)> printText) {
  const Operation* op = FindOperation(operation);
  CLI::App* command = AddCommand(app, ctx, operation, description, heading);
  command->callback([&ctx, op, args, printText] {
    ctx.changes = op->changes;
    ctx.run = [&ctx, op, args, printText] {
      Outcome out = Invoke(*op, ctx.Open(), args());
      if (!out.ok) throw CliError{out.exit, out.error};
      if (ctx.json) {
        PrintJson(out.result);
      } else {
        if (printText) printText(out.result);
        // A note says what the result does not: that a change holds for this run only,
        // that a name is taken twice.
        if (out.result.is_object() && out.result.contains("note")) PrintLine(out.result["note"].get<std::string>());
        // Warnings go to standard error, so that they do not mix with a result.
        if (out.result.is_object() && out.result.contains("warnings")) {
          for (const Json& w : out.result["warnings"]) PrintError("Warning: " + w.get<std::string>());
        }
      }
      // A result that reports failures of its own (rules that could not be evaluated)
      // ends the program with exit 1 after it was shown.
      bool failed = out.result.is_object() && out.result.value("failed", false);
      return static_cast<int>(failed ? kRefused : kSuccess);
    };
  });
  return command;
}

}  // namespace orlcli
