// history and restore: the revisions the library kept of the settings file, through the
// history operations (diff --revision is one of the browse commands).
#include "cli_context.h"
#include "output.h"

namespace orlcli {

// Registers two commands over the library's revision history, one that lists revisions and one
// that brings one back. Each command supplies a function that builds the operation's JSON
// arguments and a function that prints its JSON result. Parsed values land in function statics,
// because those functions capture nothing and run after registration has returned.
void AddHistoryCommands(CLI::App& app, Context& ctx) {
  static int64_t limit = -1, restoreRevision = 0;
  CLI::App* history = AddOperationCommand(
      app, ctx, "history",
      "list the saved revisions, newest first, with the values each changed against the one before it", "Settings",
      [] {
        // Starts as an empty object, so that without --limit the operation gets {} and not null.
        // The -1 default marks the option as not given; --limit 0 passes the check and is sent.
        Json args = Json::object();
        if (limit >= 0) args["limit"] = limit;
        return args;
      },
      [](const Json& r) {
        for (const Json& e : r) {
          const Json& changed = e["changed"];
          std::string line = "revision " + std::to_string(e["revision"].get<int64_t>());
          // A revision whose savedAt is not a string is listed without a time.
          if (e["savedAt"].is_string()) line += "  " + e["savedAt"].get<std::string>();
          if (e["current"].get<bool>()) line += "  (current)";
          if (!e["compared"].get<bool>()) {
            // With nothing to compare against, a count of 0 would read as "no changes", so the
            // entry ends here.
            PrintLine(line + "  (nothing older to compare with)");
            continue;
          }
          PrintLine(line + "  " + std::to_string(changed.size()) + (changed.size() == 1 ? " value" : " values") +
                    " changed");
          for (const Json& p : changed) PrintLine("  " + p.get<std::string>());
        }
      });
  history->add_option("--limit", limit, "show at most N revisions (the current one counts)")
      ->check(CLI::NonNegativeNumber);

  AddOperationCommand(
      app, ctx, "restore", "bring a kept revision back, saved as a new revision (which can be undone in turn)",
      "Settings", [] { return Json{{"revision", restoreRevision}}; },
      [](const Json& r) {
        PrintLine("Restored revision " + std::to_string(r["restored"].get<int64_t>()) +
                  "; the settings are now at revision " + std::to_string(r["revision"].get<int64_t>()) + ".");
      })
      ->add_option("REVISION", restoreRevision, "a revision that history lists")
      ->required()
      ->check(CLI::PositiveNumber);
}

}  // namespace orlcli
