// export and import (the whole settings as a settings blob in a file), dump and load
// (every value as JSON text), through the transfer operations.
#include "cli_context.h"
#include "file_io.h"
#include "output.h"

namespace orlcli {

// The option parser writes into these strings while main parses the command line, after this
// function has returned, so they must be static. That also lets the lambdas read them without a
// capture.
void AddTransferCommands(CLI::App& app, Context& ctx) {
  static std::string exportFile, importFile, dumpFile, dumpBelow, loadFile;
  AddOperationCommand(
      app, ctx, "export", "write the whole settings to FILE as a settings blob", "Settings",
      [] { return Json{{"file", exportFile}}; },
      [](const Json& r) {
        PrintLine("Exported " + std::to_string(r["bytes"].get<size_t>()) + " bytes to " + r["file"].get<std::string>() + ".");
      })
      ->add_option("FILE", exportFile, "file to write")
      ->required();

  AddOperationCommand(
      app, ctx, "import", "replace the settings by those of a settings blob in FILE", "Settings",
      [] { return Json{{"file", importFile}}; },
      [](const Json& r) {
        PrintLine("Imported " + r["file"].get<std::string>() + "; the settings are now at revision " +
                  std::to_string(r["revision"].get<int64_t>()) + ".");
      })
      ->add_option("FILE", importFile, "file to read")
      ->required();

  // Without --in, dumpBelow stays empty and is still sent as the path of the operation.
  CLI::App* dump = AddOperationCommand(
      app, ctx, "dump", "write every value (or those below --in) as JSON text, to standard output or FILE", "Settings",
      [] { return Json{{"path", dumpBelow}}; },
      [](const Json& r) {
        // An empty name means that no FILE was given, so the values themselves go to standard
        // output; with a FILE nothing is printed here.
        if (dumpFile.empty()) {
          PrintJson(r);
        } else {
          WriteFileWhole(dumpFile, r.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
        }
      });
  dump->add_option("FILE", dumpFile, "file to write (default: standard output)");
  dump->add_option("--in", dumpBelow, "only the values below this folder");

  CLI::App* load = AddOperationCommand(
      app, ctx, "load", "set the values of a JSON dump: all of them in one save, or none when one does not apply",
      "Settings",
      [] {
        // 64u << 20 is 67108864 bytes (64 MiB); a longer file is refused before any parsing.
        Bytes text = ReadFileBounded(loadFile, 64u << 20, "a JSON dump");
        // With exceptions switched off, malformed text gives a discarded value, which the next
        // line turns into a refusal naming the file.
        Json doc = Json::parse(text, nullptr, false);
        if (doc.is_discarded()) Refuse(Quote(loadFile) + " is not JSON text.");
        return Json{{"document", doc}};
      },
      [](const Json& r) {
        size_t n = r["changed"].get<size_t>();
        PrintLine("Loaded " + loadFile + ": " + std::to_string(n) + (n == 1 ? " value changed." : " values changed."));
      });
  load->add_option("FILE", loadFile, "a dump as dump writes it")->required();
}

}  // namespace orlcli
