// Renderer profile groups and profiles, and the re-check of automatic selection
// against video properties given on the command line, through the profile operations.
#include "cli_context.h"
#include "output.h"

namespace orlcli {

namespace {

// Registers the commands for profile groups, profiles and automatic selection, each as a function
// that builds JSON arguments for an operation and, for some, a function that prints the result.
// The commands share one static set of parsed arguments, so GROUP of one command and GROUP of
// another fill the same field. A builder may therefore read only fields that its own command binds
// to an option. Most checking of names is left to the operations; only activate tests its
// combination of arguments here.
struct ProfileArgs {
  std::string folder, group, profile, newName, groupName, firstProfile, state, everywhere;
  std::vector<std::string> pages, numbers, booleans, strings;
};

void PrintGroups(const Json& r) {
  for (const Json& g : r["groups"]) {
    // An entry may be a bare string instead of an object; it is printed as it is, since looking up
    // fields such as "name" in it would fail.
    if (g.is_string()) {
      PrintLine(g.get<std::string>());
      continue;
    }
    PrintLine(g["name"].get<std::string>() + "  [" + g["path"].get<std::string>() + "]" +
              (g["autoselect"].get<bool>() ? "  automatic selection on" : ""));
    for (const Json& p : g["profiles"]) {
      // Both markers are four characters wide, so the names line up whether or not a profile is
      // active.
      PrintLine(std::string(p["active"].get<bool>() ? "  * " : "    ") + p["name"].get<std::string>() + "  [" +
                p["id"].get<std::string>() + "]");
    }
  }
}

// Prints one line for each group that automatic selection dealt with, then the messages. Groups
// with "chosenBy" are set apart: they show only their reason, if they have one, and do not count
// as shown.
void PrintRecheck(const Json& r) {
  int shown = 0;
  for (const Json& g : r["groups"]) {
    if (g.contains("chosenBy")) {
      if (g.contains("reason")) PrintLine(g["name"].get<std::string>() + ": " + g["reason"].get<std::string>());
      continue;
    }
    // An empty string, not a missing field, says that no profile is active.
    std::string active = g["active"];
    std::string line = g["name"].get<std::string>() + ": " + (active.empty() ? "no profile active" : Quote(active));
    if (g["changed"].get<bool>()) line += " (newly chosen)";
    if (g.contains("reason")) line += "; " + g["reason"].get<std::string>();
    PrintLine(line);
    ++shown;
  }
  // Can follow lines printed for "chosenBy" groups, because those leave the count at 0. A result
  // marked as appliance suppresses the sentence.
  if (shown == 0 && !r["appliance"].get<bool>()) PrintLine("No profile group chooses its profile automatically.");
  // The rule failures go to standard error; the exit code says they happened.
  for (const Json& m : r["messages"]) PrintError(m.get<std::string>());
}

// Begins with a space because it is appended to a finished sentence in the help of activate.
constexpr char kRunOnlyHelp[] =
    " The change holds for this run only: the next start of the settings resets the selection.";

}  // namespace

void AddProfileCommands(CLI::App& app, Context& ctx) {
  const std::string kHeading = "Renderer profiles";
  // Static so that the builders, which capture nothing, can still read it when they run after
  // registration.
  static ProfileArgs a;
  // c is reused for each command in turn, so the add_option calls must directly follow the
  // registration they belong to.
  CLI::App* c = AddOperationCommand(
      app, ctx, "groups", "list profile groups (all of them, or those of FOLDER) and their profiles", kHeading,
      [] { return Json{{"folder", a.folder}}; }, PrintGroups);
  // Not required: without it the builder sends an empty folder, which asks for all groups.
  c->add_option("FOLDER", a.folder, "folder whose groups to list");

  c = AddOperationCommand(
      app, ctx, "profiles", "list the profiles of a group; * marks the active one", kHeading,
      [] { return Json{{"group", a.group}}; },
      [](const Json& r) {
        for (const Json& p : r["profiles"]) {
          PrintLine(std::string(p["active"].get<bool>() ? "* " : "  ") + p["name"].get<std::string>());
        }
      });
  c->add_option("GROUP", a.group, "group path, e.g. processing\\Profile Group 1")->required();

  c = AddOperationCommand(
      app, ctx, "create-group", "gather pages of a folder into a new profile group", kHeading,
      [] {
        Json j = {{"folder", a.folder}, {"pages", a.pages}, {"name", a.groupName}};
        // The first profile's name is left out when empty, while the group's name is sent even
        // then.
        if (!a.firstProfile.empty()) j["firstProfile"] = a.firstProfile;
        return j;
      },
      nullptr);
  c->add_option("FOLDER", a.folder, "folder that holds the pages")->required();
  // Takes any number of words, so it has to come after FOLDER. In "create-group processing a b"
  // the folder is processing and the pages are a and b.
  c->add_option("PAGES", a.pages, "ids or names of the folder's pages that profiles can hold")->required();
  c->add_option("--name", a.groupName, "the group's name (default: Profile Group N)");
  c->add_option("--first-profile", a.firstProfile, "name of the group's first profile (default: Profile 1)");

  c = AddOperationCommand(
      app, ctx, "delete-group", "dissolve a group that holds one profile, returning its pages", kHeading,
      [] { return Json{{"group", a.group}}; }, nullptr);
  c->add_option("GROUP", a.group, "group path")->required();

  c = AddOperationCommand(
      app, ctx, "add-profile", "add a profile holding the group's pages in their default state", kHeading,
      [] { return Json{{"group", a.group}, {"name", a.newName}}; }, nullptr);
  c->add_option("GROUP", a.group, "group path")->required();
  c->add_option("NAME", a.newName, "the new profile's name")->required();

  c = AddOperationCommand(
      app, ctx, "copy-profile", "add a profile with the values of another", kHeading,
      [] { return Json{{"group", a.group}, {"profile", a.profile}, {"name", a.newName}}; }, nullptr);
  c->add_option("GROUP", a.group, "group path")->required();
  c->add_option("PROFILE", a.profile, "profile to copy")->required();
  c->add_option("NAME", a.newName, "the new profile's name")->required();

  // Takes the same three arguments as copy-profile, but here PROFILE is the one that changes and
  // NAME replaces its name.
  c = AddOperationCommand(
      app, ctx, "rename-profile", "give a profile another name (its id stays)", kHeading,
      [] { return Json{{"group", a.group}, {"profile", a.profile}, {"name", a.newName}}; }, nullptr);
  c->add_option("GROUP", a.group, "group path")->required();
  c->add_option("PROFILE", a.profile, "profile name or id")->required();
  c->add_option("NAME", a.newName, "the profile's new name")->required();

  c = AddOperationCommand(
      app, ctx, "delete-profile", "delete a profile of a group that holds several", kHeading,
      [] { return Json{{"group", a.group}, {"profile", a.profile}}; }, nullptr);
  c->add_option("GROUP", a.group, "group path")->required();
  c->add_option("PROFILE", a.profile, "profile name or id")->required();

  c = AddOperationCommand(
      app, ctx, "activate", std::string("make a profile its group's active one.") + kRunOnlyHelp, kHeading,
      [] {
        // Two forms share this command, and --everywhere decides which. Testing GROUP is enough to
        // catch a mix, since the first plain word fills GROUP before PROFILE.
        if (!a.everywhere.empty()) {
          if (!a.group.empty()) BadUsage("activate takes either GROUP and PROFILE or --everywhere NAME.");
          // The name given to --everywhere travels as "profile", and "everywhere" is only a flag
          // beside it.
          return Json{{"everywhere", true}, {"profile", a.everywhere}};
        }
        if (a.group.empty() || a.profile.empty()) BadUsage("activate needs a GROUP and a PROFILE, or --everywhere NAME.");
        return Json{{"group", a.group}, {"profile", a.profile}};
      },
      nullptr);
  // GROUP and PROFILE are not marked as required, because the parser would then reject
  // --everywhere on its own; the builder checks them instead.
  c->add_option("GROUP", a.group, "group path");
  c->add_option("PROFILE", a.profile, "profile name or id");
  c->add_option("--everywhere", a.everywhere, "activate every profile of this name in the tree instead");

  c = AddOperationCommand(
      app, ctx, "autoselect",
      std::string("switch a group's automatic selection on or off.") + " Switching it off holds for this run only: "
          "the next start of the settings switches it on again.",
      kHeading, [] { return Json{{"group", a.group}, {"state", a.state}}; }, nullptr);
  c->add_option("GROUP", a.group, "group path")->required();
  // Sent on as typed; no check here limits it to the two words.
  c->add_option("STATE", a.state, "on or off")->required();

  c = AddOperationCommand(
      app, ctx, "recheck",
      "choose profiles automatically for a video with the given properties, and say which rule chose each", kHeading,
      [] { return Json{{"number", a.numbers}, {"bool", a.booleans}, {"string", a.strings}}; }, PrintRecheck);
  // Repeated options add up instead of replacing each other: --number a=1 --number b=2 sends both
  // texts. They are passed on whole, with name and value not split here.
  c->add_option("--number", a.numbers, "numeric property, e.g. srcfps=23.976")->take_all();
  c->add_option("--bool", a.booleans, "boolean property, e.g. hdr=true")->take_all();
  c->add_option("--string", a.strings, "text property, e.g. file=Movie.mkv")->take_all();

  // Lives outside ProfileArgs because only check-rules uses it, and is static for the same reason
  // as a.
  static std::string rules;
  c = AddOperationCommand(
      app, ctx, "check-rules",
      "read selection rules as GROUP's autoselectRules without storing them: the error with a hint, and names that "
      "are no profile of the group (exit 1 on an error)",
      kHeading, [] { return Json{{"group", a.group}, {"rules", rules}}; },
      [](const Json& r) {
        if (r["ok"].get<bool>()) {
          PrintLine("The rules read fine.");
        } else {
          // The hint is optional in the result and falls back to empty text, whereas the message
          // must be there when "ok" is false.
          PrintError(r["message"].get<std::string>() + " " + r.value("hint", ""));
        }
      });
  c->add_option("GROUP", a.group, "group path")->required();
  c->add_option("RULES", rules, "the rule text")->required();
}

}  // namespace orlcli
