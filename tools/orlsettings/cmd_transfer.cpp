// export and import: the whole settings as one settings blob in a file.
#include <fstream>
#include <iterator>

#include "cli_context.h"
#include "host_os.h"
#include "output.h"

namespace orlcli {

namespace {

int RunExport(Context& ctx, const std::string& file) {
  Bytes blob = ExportBlob(ctx.Open().handle());
  if (blob.empty()) Refuse("The library handed out no settings to export.");
  std::ofstream out(PathFromUtf8(file), std::ios::binary | std::ios::trunc);
  out.write(blob.data(), static_cast<std::streamsize>(blob.size()));
  out.close();
  if (!out) Refuse("Could not write " + Quote(file) + ".");
  if (ctx.json) {
    SettingsRecord record;
    ReadSettingsRecord(blob, &record);
    PrintJson({{"file", file}, {"bytes", blob.size()}, {"revision", record.revision}});
  } else {
    PrintLine("Exported " + std::to_string(blob.size()) + " bytes to " + file + ".");
  }
  return kSuccess;
}

int RunImport(Context& ctx, const std::string& file) {
  std::ifstream in(PathFromUtf8(file), std::ios::binary);
  if (!in) Refuse("Could not read " + Quote(file) + ".");
  Bytes blob((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!IsSettingsBlob(blob)) Refuse(Quote(file) + " is not a settings blob.");
  if (blob.size() > static_cast<size_t>(INT32_MAX)) Refuse(Quote(file) + " is too large to be a settings blob.");
  orlHandle h = ctx.Open().handle();
  if (!orlSettings_Import(h, blob.data(), static_cast<int32_t>(blob.size()))) {
    Refuse("The settings in " + Quote(file) + " are damaged and were not imported.");
  }
  int64_t revision = 0;
  orlSettings_GetRevision(h, &revision);
  if (ctx.json) {
    PrintJson({{"file", file}, {"revision", revision}});
  } else {
    PrintLine("Imported " + file + "; the settings are now at revision " + std::to_string(revision) + ".");
  }
  return kSuccess;
}

}  // namespace

void AddTransferCommands(CLI::App& app, Context& ctx) {
  static std::string exportFile, importFile;
  CLI::App* e = AddCommand(app, ctx, "export", "write the whole settings to FILE as a settings blob");
  e->add_option("FILE", exportFile, "file to write")->required();
  e->callback([&ctx] { ctx.run = [&ctx] { return RunExport(ctx, exportFile); }; });

  CLI::App* i = AddCommand(app, ctx, "import", "replace the settings by those of a settings blob in FILE");
  i->add_option("FILE", importFile, "file to read")->required();
  i->callback([&ctx] { ctx.run = [&ctx] { return RunImport(ctx, importFile); }; });
}

}  // namespace orlcli
