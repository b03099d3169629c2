// get, set and describe: one value by path, through the value operations.
#include "cli_context.h"
#include "output.h"

namespace orlcli {

namespace {

// A string is given bare, because dump() would add quotes and double its backslashes: a\b would
// show as "a\\b". Other kinds come out as their JSON text, such as 12, true or null.
std::string Shown(const Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// Prints the result of describe, one labelled line per field. Fields read without a contains()
// test must be present in d with the expected type, since a get of the wrong type throws.
void PrintDescription(const Json& d) {
  PrintLine("Path:        " + d["path"].get<std::string>());
  PrintLine("Name:        " + d["name"].get<std::string>());
  PrintLine("Kind:        " + d["kind"].get<std::string>());
  if (!d["description"].get<std::string>().empty()) PrintLine("Description: " + d["description"].get<std::string>());
  PrintLine("Value:       " + Shown(d["value"]));
  PrintLine("Default:     " + Shown(d["default"]) + "  (what a new settings file holds)");
  // This field is optional in the result. A string is quoted here, unlike in Shown, so that an
  // empty text stays visible.
  if (d.contains("catalogueDefault")) {
    const Json& c = d["catalogueDefault"];
    PrintLine("Catalogue default field: " + (c.is_string() ? Quote(c.get<std::string>()) : c.dump()));
  }
  PrintLine("Neutral:     " + Shown(d["neutral"]));
  // The form decides which other fields are read: interval needs minimum and maximum, list needs
  // choices, and every other form needs neither.
  const std::string form = d["rangeForm"];
  if (form == "interval") {
    PrintLine("Range:       " + Shown(d["minimum"]) + " to " + Shown(d["maximum"]));
  } else if (form == "list") {
    std::string items;
    // The separator is empty as long as items is, so the list gets no leading comma.
    for (const Json& c : d["choices"]) items += (items.empty() ? "" : ", ") + Quote(c.get<std::string>());
    PrintLine("Allowed:     " + items);
  } else {
    PrintLine("Range:       any");
  }
  PrintLine("Page:        " + d["page"].get<std::string>() + "  " + Quote(d["pageName"].get<std::string>()) +
            (d["tab"].get<std::string>().empty() ? "" : "  [" + d["tab"].get<std::string>() + "]"));
  PrintLine(std::string("Profileable: ") + (d["profileable"].get<bool>() ? "yes" : "no") +
            (d["inProfile"].get<bool>() ? " (inside a profile)" : ""));
  if (!d["help"].get<std::string>().empty()) PrintLine("Help:        " + d["help"].get<std::string>());
}

}  // namespace

void AddValueCommands(CLI::App& app, Context& ctx) {
  // Bound to the parser by reference and read by the lambdas when the command runs, both after
  // this function has returned; hence static.
  static std::string getPath, setPath, setValue, describePath, resetPath;
  static bool setForce = false;
  CLI::App* get = AddOperationCommand(
      app, ctx, "get", "print one value", "Settings", [] { return Json{{"path", getPath}}; },
      [](const Json& r) { PrintLine(Shown(r["value"])); });
  get->add_option("PATH", getPath, "value path, e.g. processing\\deinterlacing\\contentType")->required();

  // VALUE travels as text whatever it looks like: "set PATH 2" sends the string "2", not the
  // number 2. The reading by kind is therefore left to the operation.
  CLI::App* set = AddOperationCommand(
      app, ctx, "set",
      "change one value; its kind decides how VALUE is read. A group's autoselectActive set to false holds for this "
      "run only: the next start of the settings switches automatic selection on again",
      "Settings",
      [] { return Json{{"path", setPath}, {"value", setValue}, {"force", setForce}}; }, nullptr);
  set->add_option("PATH", setPath, "value path")->required();
  set->add_option("VALUE", setValue,
                  "text; whole number; true/false (on/off, yes/no, 1/0); or hexadecimal bytes for binary values")
      ->required();
  set->add_flag("--force", setForce, "store a group's autoselectRules even when the rules have an error");

  CLI::App* describe = AddOperationCommand(
      app, ctx, "describe", "show everything about one value: kind, name, description, help, range, default, neutral, page",
      "Settings", [] { return Json{{"path", describePath}}; }, PrintDescription);
  describe->add_option("PATH", describePath, "value path")->required();

  // PATH may name a value or a folder, so the result holds an array; the printer writes one "path
  // = value" line per entry and nothing for an empty array.
  CLI::App* reset = AddOperationCommand(
      app, ctx, "reset", "set a value, or every value below a folder, back to what a new settings file holds (one save)", "Settings",
      [] { return Json{{"path", resetPath}}; },
      [](const Json& r) {
        for (const Json& v : r["reset"]) PrintLine(v["path"].get<std::string>() + " = " + Shown(v["value"]));
      });
  reset->add_option("PATH", resetPath, "value or folder path")->required();
}

}  // namespace orlcli
