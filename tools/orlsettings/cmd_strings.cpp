// delete-string and rename-string: every text value holding a given text, across the
// whole tree.
#include "cli_context.h"
#include "output.h"

namespace orlcli {

void AddStringCommands(CLI::App& app, Context& ctx) {
  // Static because CLI11 writes to these during parsing and the lambdas read them afterwards, when
  // this function has long returned.
  static std::string text, oldText, newText;
  // Each command has its own flag, though both are spelled -i, so that the option of one cannot
  // affect the other.
  static bool deleteIgnoreCase = false, renameIgnoreCase = false;
  CLI::App* d = AddOperationCommand(
      app, ctx, "delete-string", "empty every text value holding TEXT (inside appliance profiles: remove it)",
      "Settings", [] { return Json{{"text", text}, {"ignoreCase", deleteIgnoreCase}}; }, nullptr);
  d->add_option("TEXT", text, "the text to look for")->required();
  d->add_flag("-i,--ignore-case", deleteIgnoreCase, "match without regard to case");

  // Both texts go to the operation unchanged, and it does the matching and replacing. OLD is
  // registered before NEW, which fixes their order on the command line.
  CLI::App* r = AddOperationCommand(
      app, ctx, "rename-string", "replace every text value holding OLD by NEW", "Settings",
      [] { return Json{{"old", oldText}, {"new", newText}, {"ignoreCase", renameIgnoreCase}}; }, nullptr);
  r->add_option("OLD", oldText, "the text to look for")->required();
  r->add_option("NEW", newText, "its replacement")->required();
  r->add_flag("-i,--ignore-case", renameIgnoreCase, "match without regard to case");
}

}  // namespace orlcli
