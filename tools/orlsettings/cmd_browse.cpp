// tree, list, find and diff: looking through the settings, through the browse operations.
#include "cli_context.h"
#include "output.h"

namespace orlcli {

namespace {

// Strings are quoted and everything else is printed as its JSON text, so the text "5" and the
// number 5 stay distinguishable.
std::string Shown(const Json& v) { return v.is_string() ? Quote(v.get<std::string>()) : v.dump(); }

// The name and the kind appear only where they add something: a plain folder whose name equals its
// id is just the id and a backslash.
std::string FolderLine(const Json& f) {
  std::string line = f["id"].get<std::string>() + "\\";
  if (f["name"] != f["id"]) line += "  " + Quote(f["name"].get<std::string>());
  if (f["kind"] != "folder") line += "  [" + f["kind"].get<std::string>() + "]";
  return line;
}

// The value is optional; an entry without one gives only its id, kind and, where it differs from
// the id, its name.
std::string ValueLine(const Json& v) {
  std::string line = v["id"].get<std::string>() + " (" + v["kind"].get<std::string>() + ")";
  if (v.contains("value")) {
    const Json& value = v["value"];
    std::string text = value.is_string() ? value.get<std::string>() : value.dump();
    // Long binary values show their first bytes and their size.
    if (v["kind"] == "binary" && text.size() > 32) {
      // Two digits stand for one byte, so a text of 40 digits shows its first 32 and "(20 bytes)".
      // A text of exactly 32 digits is still shown whole.
      line += " = " + text.substr(0, 32) + "... (" + std::to_string(text.size() / 2) + " bytes)";
    } else {
      line += " = " + (v["kind"] == "string" ? Quote(text) : text);
    }
  }
  if (v["name"] != v["id"]) line += "  # " + v["name"].get<std::string>();
  return line;
}

// A value as docs/SETTINGS.md shows it: in a code span, texts in quotes.
std::string Code(const Json& v) {
  // An empty text is named by a word outside any code span, so it cannot be taken for a value that
  // reads "empty", which would appear quoted in a span.
  if (v.is_string() && v.get<std::string>().empty()) return "empty";
  std::string text = v.is_string() ? Quote(v.get<std::string>()) : v.dump();
  // In Markdown a single backtick inside the text would close a span opened by one backtick, so
  // such a text is wrapped in two.
  return text.find('`') == std::string::npos ? "`" + text + "`" : "``" + text + "``";
}

// Puts a range into words. The order of the cases matters: boolean and binary are answered by kind
// alone, then an empty range, then a single interval, and what remains is read as a list. "-5..12"
// of an integer gives "-5 to 12"; "1|3|5..7" gives "one of `1`, `3`, `5..7`".
std::string RangeText(const Json& v) {
  // Read before the kind is looked at, so every value passed in must carry a string under "range",
  // booleans and binaries too.
  const std::string range = v["range"];
  if (v["kind"] == "boolean") return "true or false";
  if (v["kind"] == "binary") return "bytes";
  if (range.empty()) return v["kind"] == "string" ? "any text" : "any whole number";
  // The test for '|' keeps a list that contains an interval, such as "1|3|5..7", from being cut at
  // its "..".
  if (v["kind"] == "integer" && range.find("..") != std::string::npos && range.find('|') == std::string::npos) {
    return range.substr(0, range.find("..")) + " to " + range.substr(range.find("..") + 2);
  }
  std::string out = "one of ";
  // For "1|3" the first pass takes "1" and moves start to 2; the second finds no bar, takes the
  // rest and leaves the loop. A range without a bar gives one item.
  for (size_t start = 0;;) {
    size_t bar = range.find('|', start);
    out += "`" + range.substr(start, bar == std::string::npos ? std::string::npos : bar - start) + "`";
    if (bar == std::string::npos) break;
    out += ", ";
    start = bar + 1;
  }
  return out;
}

// The reference of one edition in Markdown: a section per folder, a line per value.
void PrintReference(const Json& r) {
  bool appliance = r["edition"] == "appliance";
  PrintLine(appliance ? "## Appliance edition (run as TarnRender)" : "## Renderer edition");
  for (const Json& sec : r["sections"]) {
    std::string title = "`" + sec["path"].get<std::string>() + "`";
    const std::string name = sec["name"];
    // The name is added only when it says more than the path: not for paths with a '<' in them,
    // and not when it equals the last path segment. Without a backslash rfind gives npos, and npos
    // + 1 wraps to 0, so the whole path is compared.
    if (!name.empty() && sec["path"].get<std::string>().find('<') == std::string::npos &&
        name != sec["path"].get<std::string>().substr(sec["path"].get<std::string>().rfind('\\') + 1)) {
      title += " (" + name + ")";
    }
    PrintLine("");
    PrintLine("### " + title);
    PrintLine("");
    for (const Json& v : sec["values"]) {
      std::string line = "- `" + v["id"].get<std::string>() + "`";
      if (v["name"] != v["id"]) line += " " + Quote(v["name"].get<std::string>());
      line += ": " + v["kind"].get<std::string>() + ", " + RangeText(v) + ", default " + Code(v["default"]);
      if (v.contains("catalogueDefault")) line += " (the catalogue's default field: " + Code(v["catalogueDefault"]) + ")";
      line += ". " + v["description"].get<std::string>();
      PrintLine(line);
    }
  }
  // Reported through PrintError, which keeps these lines out of the Markdown on standard output.
  for (const Json& k : r["missing"]) PrintError("No description for " + Quote(k.get<std::string>()) + ".");
}

// Prints subfolders before the folder's own values, two spaces deeper per level. A subfolder is
// descended into only if it has "folders"; it must then have "values" as well, since the recursive
// call reads both.
void PrintTree(const Json& doc, int depth) {
  std::string indent(static_cast<size_t>(depth) * 2, ' ');
  for (const Json& f : doc["folders"]) {
    PrintLine(indent + FolderLine(f));
    if (f.contains("folders")) PrintTree(f, depth + 1);
  }
  for (const Json& v : doc["values"]) PrintLine(indent + ValueLine(v));
}

}  // namespace

void AddBrowseCommands(CLI::App& app, Context& ctx) {
  // CLI11 stores references to these variables and fills them during the parse, and the callbacks
  // read them when the command runs, both after this function has returned. Static storage keeps
  // them alive until then and lets the lambdas do without captures.
  static std::string treePath, listPath, pattern, findBelow, diffBelow;
  static bool findDescriptions = false;
  static int64_t diffRevision = 0;
  CLI::App* tree = AddOperationCommand(
      app, ctx, "tree", "show a folder and everything below it (the whole tree without PATH)", "Settings",
      [] { return Json{{"path", treePath}}; }, [](const Json& r) { PrintTree(r, 0); });
  tree->add_option("PATH", treePath, "folder path, e.g. processing\\deinterlacing");

  CLI::App* list = AddOperationCommand(
      app, ctx, "list", "show the folders and values of one folder, with their kinds", "Settings",
      [] { return Json{{"path", listPath}}; },
      [](const Json& r) {
        for (const Json& f : r["folders"]) PrintLine(FolderLine(f));
        for (const Json& v : r["values"]) PrintLine(ValueLine(v));
      });
  list->add_option("PATH", listPath, "folder path (the top level without PATH)");

  CLI::App* find = AddOperationCommand(
      app, ctx, "find", "find folders and values whose id or name matches PATTERN; prints their full paths", "Settings",
      [] { return Json{{"pattern", pattern}, {"path", findBelow}, {"descriptions", findDescriptions}}; },
      [](const Json& r) {
        // The sentence goes to standard error and leaves standard output empty. It does not alter
        // the exit code, which AddOperationCommand takes from the result's "failed" field.
        if (r["matches"].empty()) {
          PrintError("Nothing matches " + Quote(r["pattern"].get<std::string>()) + ".");
          return;
        }
        for (const Json& m : r["matches"]) {
          // Folders end in a backslash, as in FolderLine, which tells them from values in the
          // mixed list.
          std::string line = m["path"].get<std::string>() + (m["entry"] == "folder" ? "\\" : "");
          if (m["name"] != "" && m["name"] != m["path"].get<std::string>().substr(m["path"].get<std::string>().rfind('\\') + 1)) {
            line += "  # " + m["name"].get<std::string>();
          }
          PrintLine(line);
        }
      });
  find->add_option("PATTERN", pattern,
                   "text or glob (* ? [...]), matched without regard to case; text alone matches anywhere")
      ->required();
  find->add_option("--in", findBelow, "search only below this folder");
  find->add_flag("--descriptions", findDescriptions,
                 "also find values whose description holds every word of PATTERN (without regard to case)");

  CLI::App* diff = AddOperationCommand(
      app, ctx, "diff",
      "show every value that differs from what a new settings file holds, with both (or from a kept revision)",
      "Settings",
      [] {
        Json args{{"path", diffBelow}};
        // Zero means that --revision was not given; the PositiveNumber check below keeps a user
        // from entering it. Without the key the operation compares with the defaults.
        if (diffRevision != 0) args["revision"] = diffRevision;
        return args;
      },
      [](const Json& r) {
        // The result has two shapes. With "current" each change holds "now" and "then" for a
        // comparison of revisions; otherwise it holds "value" and "default".
        if (r.contains("current")) {
          // Null marks a side on which the value is absent, for example one that the older
          // revision did not have.
          auto shown = [](const Json& v) { return v.is_null() ? std::string("(none)") : Shown(v); };
          for (const Json& c : r["changed"]) {
            PrintLine(c["path"].get<std::string>() + " = " + shown(c["now"]) + "  (revision " +
                      std::to_string(r["revision"].get<int64_t>()) + ": " + shown(c["then"]) + ")");
          }
          // Printed even when nothing changed, as "0 values differ ...", so a comparison of
          // revisions never ends without output.
          PrintLine(std::to_string(r["changed"].size()) + " values differ between revision " +
                    std::to_string(r["revision"].get<int64_t>()) + " and now (revision " +
                    std::to_string(r["current"].get<int64_t>()) + ").");
          return;
        }
        for (const Json& c : r["changed"]) {
          std::string line = c["path"].get<std::string>() + " = " + Shown(c["value"]) + "  (default " + Shown(c["default"]);
          if (c.contains("catalogueDefault")) line += "; catalogue default field " + Shown(c["catalogueDefault"]);
          PrintLine(line + ")");
        }
      });
  diff->add_option("PATH", diffBelow, "only values below this folder");
  diff->add_option("--revision", diffRevision, "compare with this kept revision instead (see history)")
      ->check(CLI::PositiveNumber);

  // Writes the edition's part of docs/SETTINGS.md; a test compares it with the file.
  CLI::App* reference = AddOperationCommand(app, ctx, "reference", "", "", [] { return Json::object(); }, PrintReference);
  // CLI11 leaves a subcommand with an empty group out of the help, but it can still be run by
  // name.
  reference->group("");
}

}  // namespace orlcli
