// The appliance's profile scheme, for the program run as "TarnRender", through the
// appliance operations: categories and their profiles, pages that override settings,
// returning settings to inheritance, the temporary profile, and the page listings the
// appliance's menus show.
#include "cli_context.h"
#include "output.h"

namespace orlcli {

namespace {

// Declares the appliance's commands and binds each to the operation of the same name. Parsing
// fills one shared TarnArgs; when the chosen command runs, its args function turns the fields it
// needs into a JSON object, and the operation's result goes to a print function if the command has
// one. Because the commands share the fields, the scheme relies on one command being run per
// parse.
struct TarnArgs {
  std::string id, name, page, value, target, mode = "holds";
  std::vector<std::string> inherit;
};

}  // namespace

void AddApplianceCommands(CLI::App& app, Context& ctx) {
  // Static because the options keep references to these fields and the args functions read them
  // after this function has returned. It also lets those lambdas use the fields without capturing
  // them.
  static TarnArgs a;
  const char* group = "Appliance (run as TarnRender)";
  // The name serves twice, as the command typed and as the key by which AddOperationCommand finds
  // the operation, so renaming one means renaming the other. A command without a print function
  // shows only the note of its result, if there is one, unless --json is given.
  auto add = [&](const char* name, const char* what, std::function<Json()> args,
                 std::function<void(const Json&)> print = nullptr) {
    return AddOperationCommand(app, ctx, name, what, group, std::move(args), std::move(print));
  };
  auto printId = [](const Json& r) { PrintLine(r["id"].get<std::string>()); };

  add("categories", "list the profile categories and their profiles; * marks the active ones",
      [] { return Json::object(); },
      [](const Json& r) {
        for (const Json& c : r["categories"]) {
          // A category that can't be selected by hand says so after its id, as in: Name  [id]
          // chosen by the incoming video.
          PrintLine(c["name"].get<std::string>() + "  [" + c["id"].get<std::string>() + "]" +
                    (c["selectable"].get<bool>() ? "" : "  chosen by the incoming video"));
          for (const Json& p : c["profiles"]) {
            // Both markers are four characters wide, so active and inactive profile names line up
            // below their category.
            PrintLine(std::string(p["active"].get<bool>() ? "  * " : "    ") + p["name"].get<std::string>() + "  [" +
                      p["id"].get<std::string>() + "]");
          }
        }
      });

  // From here on c is the command created last, and the add_option calls after it belong to that
  // command. Positional arguments are filled in the order they are added, so swapping two of these
  // calls changes the command line.
  CLI::App* c = add("create-category", "add a custom category with a first profile; prints its id",
                    [] { return Json{{"name", a.name}}; }, printId);
  c->add_option("NAME", a.name, "the category's name")->required();
  // The id field goes out under the key "category" here and under "profile" in the profile
  // commands; the operation sees only the key.
  c = add("rename-category", "give a category another name", [] { return Json{{"category", a.id}, {"name", a.name}}; });
  c->add_option("CATEGORY", a.id, "category id, e.g. customProfileGroup1")->required();
  c->add_option("NAME", a.name, "the new name")->required();
  c = add("delete-category", "remove a category with its profiles", [] { return Json{{"category", a.id}}; });
  c->add_option("CATEGORY", a.id, "category id")->required();

  c = add("create-tarn-profile", "add an empty profile to a category; prints its id",
          [] { return Json{{"category", a.id}, {"name", a.name}}; }, printId);
  c->add_option("CATEGORY", a.id, "category id (or the id of one of its profiles)")->required();
  c->add_option("NAME", a.name, "the profile's name")->required();
  c = add("rename-tarn-profile", "give a profile another name", [] { return Json{{"profile", a.id}, {"name", a.name}}; });
  c->add_option("PROFILE", a.id, "profile id, e.g. sourceProfiles_profile3")->required();
  c->add_option("NAME", a.name, "the new name")->required();
  c = add("delete-tarn-profile", "remove a profile with its pages", [] { return Json{{"profile", a.id}}; });
  c->add_option("PROFILE", a.id, "profile id")->required();
  c = add("activate-tarn-profile", "make a profile its category's active one (categories chosen by hand)",
          [] { return Json{{"profile", a.id}}; });
  c->add_option("PROFILE", a.id, "profile id")->required();

  c = add("add-page", "let a profile override the settings of a page", [] { return Json{{"profile", a.id}, {"page", a.page}}; });
  c->add_option("PROFILE", a.id, "profile id")->required();
  c->add_option("PAGE", a.page, "page id, e.g. hdrSettings")->required();
  c = add("delete-page", "remove a page and its overriding values from a profile",
          [] { return Json{{"profile", a.id}, {"page", a.page}}; });
  c->add_option("PROFILE", a.id, "profile id")->required();
  c->add_option("PAGE", a.page, "page id")->required();

  c = add("inherit", "return a setting of a profile page to inheritance", [] { return Json{{"what", a.inherit}}; });
  // One word is meant as a value path and three as PROFILE PAGE VALUE. The parser accepts two as
  // well, so telling the forms apart is left to the operation, which receives the whole list under
  // "what".
  c->add_option("WHAT", a.inherit, "PROFILE PAGE VALUE, or a value path below profiles")->required()->expected(1, 3);
  c = add("is-inherited", "tell whether a profile page inherits a setting or overrides it",
          [] { return Json{{"profile", a.id}, {"page", a.page}, {"value", a.value}}; },
          [](const Json& r) { PrintLine(r["inherited"].get<bool>() ? "inherited" : "overridden"); });
  c->add_option("PROFILE", a.id, "profile id (or temporary)")->required();
  c->add_option("PAGE", a.page, "page id")->required();
  c->add_option("VALUE", a.value, "value id")->required();
  c = add("is-profiled", "tell whether an active profile supplies a setting", [] { return Json{{"value", a.value}}; },
          [](const Json& r) { PrintLine(r["profiled"].get<bool>() ? "profiled" : "not profiled"); });
  c->add_option("VALUE", a.value, "value id, e.g. hdrShadowRecovery")->required();

  c = add("store-temporary", "move the temporary values of a page into a profile (or the base settings)",
          [] { return Json{{"page", a.page}, {"target", a.target}}; });
  c->add_option("PAGE", a.page, "page id")->required();
  // TARGET is optional: when it is left out, the operation receives an empty string as target. The
  // doubled backslashes are C++ escapes, and the help shows single ones.
  c->add_option("TARGET", a.target, "profile path, e.g. profiles\\customProfileGroup1\\customProfileGroup1_profile1");
  // Takes no arguments, so the returned command is not kept in c and the operation gets an empty
  // object.
  add("clear-temporary", "discard every temporary value", [] { return Json::object(); });

  c = add("page-profiles", "list profiles for a page: those that can take it, hold it, can be chosen, or can store it",
          [] { return Json{{"page", a.page}, {"mode", a.mode}}; },
          [](const Json& r) {
            for (const Json& e : r["profiles"]) {
              // Here too the marker and the blank have the same width, two characters, which keeps
              // the ids in one column.
              PrintLine(std::string(e["marked"].get<bool>() ? "* " : "  ") + e["id"].get<std::string>() + "  " +
                        e["label"].get<std::string>());
            }
          });
  c->add_option("PAGE", a.page, "page id")->required();
  // Without --mode the initial "holds" of TarnArgs is sent. The parser does not check the text
  // against the four words; it reaches the operation as typed.
  c->add_option("--mode", a.mode, "takes, holds (default), selectable or targets");
}

}  // namespace orlcli
