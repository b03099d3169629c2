// The appliance's profile scheme, for the program run as "TarnRender": categories and
// their profiles, pages that override settings, returning settings to inheritance,
// the temporary profile, and the page listings the appliance's menus show.
#include "cli_context.h"
#include "output.h"
#include "settings_overview.h"

namespace orlcli {

namespace {

struct TarnArgs {
  std::string id, name, page, value, target, mode = "holds";
  std::vector<std::string> inherit;
};

// Ids go to the library as 8-bit texts.
std::string Id(const std::string& utf8) {
  std::string out;
  if (!Utf8ToCp1252(utf8, &out)) BadUsage("The id " + Quote(utf8) + " has characters the library cannot take.");
  return out;
}

void RequireAppliance(Context& ctx) {
  if (!ctx.Appliance()) {
    Refuse("This command works on the appliance's settings; run the program as TarnRender.");
  }
}

int Done(Context& ctx, nlohmann::json doc, const std::string& line = "") {
  if (ctx.json) {
    int64_t revision = 0;
    orlSettings_GetRevision(ctx.Open().handle(), &revision);
    doc["revision"] = revision;
    PrintJson(doc);
  } else if (!line.empty()) {
    PrintLine(line);
  }
  return kSuccess;
}

std::string Category(const std::string& id) { return id.substr(0, id.find('_')); }

int RunCategories(Context& ctx) {
  RequireAppliance(ctx);
  orlHandle h = ctx.Open().handle();
  nlohmann::json list = nlohmann::json::array();
  for (const GroupInfo& g : ProfileGroups(ctx.Record(), true)) {
    nlohmann::json j = {{"id", g.path.substr(g.path.find('\\') + 1)}, {"name", g.name},
                        {"selectable", !g.bySignal}, {"profiles", nlohmann::json::array()}};
    if (!ctx.json) PrintLine(g.name + "  [" + j["id"].get<std::string>() + "]" + (g.bySignal ? "  chosen by the incoming video" : ""));
    for (const auto& [id, name] : g.profiles) {
      bool active = !g.bySignal && orlSettings_IsActiveTarnProfile(h, Id(id).c_str());
      j["profiles"].push_back({{"id", id}, {"name", name}, {"active", active}});
      if (!ctx.json) PrintLine(std::string(active ? "  * " : "    ") + name + "  [" + id + "]");
    }
    list.push_back(std::move(j));
  }
  if (ctx.json) PrintJson({{"categories", list}});
  return kSuccess;
}

int RunCreateCategory(Context& ctx, const TarnArgs& a) {
  RequireAppliance(ctx);
  Text name = FromUtf8(a.name);
  int32_t n = orlSettings_CreateTarnProfileGroup(ctx.Open().handle(), name.c_str());
  if (n <= 0) Refuse("The library created no category.");
  std::string id = "customProfileGroup" + std::to_string(n);
  return Done(ctx, {{"id", id}, {"number", n}}, id);
}

int RunRenameCategory(Context& ctx, const TarnArgs& a) {
  RequireAppliance(ctx);
  Text name = FromUtf8(a.name);
  if (!orlSettings_RenameTarnProfileGroup(ctx.Open().handle(), Id(a.id).c_str(), name.c_str())) {
    Refuse("No category " + Quote(Category(a.id)) + " exists.");
  }
  return Done(ctx, {{"id", Category(a.id)}, {"name", a.name}});
}

int RunDeleteCategory(Context& ctx, const TarnArgs& a) {
  RequireAppliance(ctx);
  if (!orlSettings_DeleteTarnProfileGroup(ctx.Open().handle(), Id(a.id).c_str())) {
    Refuse("No category " + Quote(Category(a.id)) + " exists.");
  }
  return Done(ctx, {{"deleted", Category(a.id)}});
}

int RunCreateProfile(Context& ctx, const TarnArgs& a) {
  RequireAppliance(ctx);
  Text name = FromUtf8(a.name);
  int32_t n = orlSettings_CreateTarnProfile(ctx.Open().handle(), Id(a.id).c_str(), name.c_str());
  if (n <= 0) Refuse("No category " + Quote(Category(a.id)) + " exists.");
  std::string id = Category(a.id) + "_profile" + std::to_string(n);
  return Done(ctx, {{"id", id}, {"number", n}}, id);
}

int RunRenameProfile(Context& ctx, const TarnArgs& a) {
  RequireAppliance(ctx);
  Text name = FromUtf8(a.name);
  if (!orlSettings_RenameTarnProfile(ctx.Open().handle(), Id(a.id).c_str(), name.c_str())) {
    Refuse("No profile " + Quote(a.id) + " exists.");
  }
  return Done(ctx, {{"id", a.id}, {"name", a.name}});
}

int RunDeleteProfile(Context& ctx, const TarnArgs& a) {
  RequireAppliance(ctx);
  if (!orlSettings_DeleteTarnProfile(ctx.Open().handle(), Id(a.id).c_str())) Refuse("No profile " + Quote(a.id) + " exists.");
  return Done(ctx, {{"deleted", a.id}});
}

int RunActivateProfile(Context& ctx, const TarnArgs& a) {
  RequireAppliance(ctx);
  if (!orlSettings_ActivateTarnProfile(ctx.Open().handle(), Id(a.id).c_str())) {
    Refuse(Quote(a.id) + " is no profile of a category that is chosen by hand.");
  }
  return Done(ctx, {{"active", a.id}});
}

int RunAddPage(Context& ctx, const TarnArgs& a) {
  RequireAppliance(ctx);
  if (!orlSettings_AddPageToTarnProfile(ctx.Open().handle(), Id(a.id).c_str(), Id(a.page).c_str())) {
    Refuse("The page " + Quote(a.page) + " could not be added to " + Quote(a.id) +
           ": the profile holds it already, or one of them does not exist.");
  }
  return Done(ctx, {{"profile", a.id}, {"added", a.page}});
}

int RunDeletePage(Context& ctx, const TarnArgs& a) {
  RequireAppliance(ctx);
  if (!orlSettings_DeletePageFromTarnProfile(ctx.Open().handle(), Id(a.id).c_str(), Id(a.page).c_str())) {
    Refuse("The profile " + Quote(a.id) + " holds no page " + Quote(a.page) + ".");
  }
  return Done(ctx, {{"profile", a.id}, {"deleted", a.page}});
}

int RunInherit(Context& ctx, const TarnArgs& a) {
  RequireAppliance(ctx);
  orlHandle h = ctx.Open().handle();
  if (a.inherit.size() == 1) {
    Text path = FromUtf8(a.inherit[0]);
    if (!orlSettings_InheritTarnSetting2(h, path.c_str())) Refuse("No profile value " + Quote(a.inherit[0]) + " exists.");
    return Done(ctx, {{"inherited", a.inherit[0]}});
  }
  if (a.inherit.size() != 3) BadUsage("inherit takes PROFILE PAGE VALUE, or one value path below profiles.");
  if (!orlSettings_InheritTarnSetting(h, Id(a.inherit[0]).c_str(), Id(a.inherit[1]).c_str(), Id(a.inherit[2]).c_str())) {
    Refuse("The page " + Quote(a.inherit[1]) + " of " + Quote(a.inherit[0]) + " holds no value " + Quote(a.inherit[2]) + ".");
  }
  return Done(ctx, {{"profile", a.inherit[0]}, {"page", a.inherit[1]}, {"inherited", a.inherit[2]}});
}

int RunIsInherited(Context& ctx, const TarnArgs& a) {
  RequireAppliance(ctx);
  bool inherited = orlSettings_IsInheritTarnSetting(ctx.Open().handle(), Id(a.id).c_str(), Id(a.page).c_str(),
                                                    Id(a.value).c_str()) != 0;
  if (ctx.json) {
    PrintJson({{"profile", a.id}, {"page", a.page}, {"value", a.value}, {"inherited", inherited}});
  } else {
    PrintLine(inherited ? "inherited" : "overridden");
  }
  return kSuccess;
}

int RunIsProfiled(Context& ctx, const TarnArgs& a) {
  RequireAppliance(ctx);
  bool profiled = orlSettings_IsTarnValueProfiled(ctx.Open().handle(), Id(a.value).c_str()) != 0;
  if (ctx.json) {
    PrintJson({{"value", a.value}, {"profiled", profiled}});
  } else {
    PrintLine(profiled ? "profiled" : "not profiled");
  }
  return kSuccess;
}

int RunStoreTemporary(Context& ctx, const TarnArgs& a) {
  RequireAppliance(ctx);
  Text target = FromUtf8(a.target);
  if (!orlSettings_StoreTemporaryValues(ctx.Open().handle(), Id(a.page).c_str(), target.c_str())) {
    Refuse("Nothing was stored: the temporary page " + Quote(a.page) + " holds no value that fits, or " +
           (a.target.empty() ? std::string("the base settings lack that page.") : Quote(a.target) + " has no such page."));
  }
  return Done(ctx, {{"page", a.page}, {"target", a.target.empty() ? "base settings" : a.target}});
}

int RunClearTemporary(Context& ctx) {
  RequireAppliance(ctx);
  if (!orlSettings_ClearTemporaryProfiles(ctx.Open().handle())) Refuse("The temporary profile holds no values.");
  return Done(ctx, {{"cleared", true}});
}

int RunPageProfiles(Context& ctx, const TarnArgs& a) {
  RequireAppliance(ctx);
  static const char* const kModes[] = {"takes", "holds", "selectable", "targets"};
  int32_t mode = -1;
  for (int32_t m = 0; m < 4; ++m) {
    if (a.mode == kModes[m]) mode = m;
  }
  if (mode < 0) BadUsage("The mode is one of takes, holds, selectable and targets, not " + Quote(a.mode) + ".");
  orlChar* text = orlSettings_EnumTarnPageProfiles(ctx.Open().handle(), Id(a.page).c_str(), mode);
  std::string list;
  if (text) {
    list = ToUtf8(text, std::char_traits<orlChar>::length(text));
    LocalFree(text);
  }
  // Entries are "id|label|"; a marked label has ": *" before the profile's name.
  std::vector<std::string> parts = Split(list, '|');
  nlohmann::json entries = nlohmann::json::array();
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    const std::string& id = parts[i];
    std::string label = parts[i + 1];
    size_t mark = label.find(": *");
    bool marked = mark != std::string::npos;
    if (marked) label.erase(mark + 2, 1);
    entries.push_back({{"id", id}, {"label", label}, {"marked", marked}});
    if (!ctx.json) PrintLine(std::string(marked ? "* " : "  ") + id + "  " + label);
  }
  if (ctx.json) PrintJson({{"page", a.page}, {"mode", a.mode}, {"profiles", entries}});
  return kSuccess;
}

}  // namespace

void AddApplianceCommands(CLI::App& app, Context& ctx) {
  static TarnArgs a;
  const char* group = "Appliance (run as TarnRender)";
  auto add = [&](const char* name, const char* what) {
    return AddCommand(app, ctx, name, what, group);
  };
  auto bind = [&ctx](CLI::App* c, int (*run)(Context&, const TarnArgs&)) {
    c->callback([&ctx, run] { ctx.run = [&ctx, run] { return run(ctx, a); }; });
  };

  CLI::App* c = add("categories", "list the profile categories and their profiles; * marks the active ones");
  c->callback([&ctx] { ctx.run = [&ctx] { return RunCategories(ctx); }; });

  c = add("create-category", "add a custom category with a first profile; prints its id");
  c->add_option("NAME", a.name, "the category's name")->required();
  bind(c, RunCreateCategory);
  c = add("rename-category", "give a category another name");
  c->add_option("CATEGORY", a.id, "category id, e.g. customProfileGroup1")->required();
  c->add_option("NAME", a.name, "the new name")->required();
  bind(c, RunRenameCategory);
  c = add("delete-category", "remove a category with its profiles");
  c->add_option("CATEGORY", a.id, "category id")->required();
  bind(c, RunDeleteCategory);

  c = add("create-tarn-profile", "add an empty profile to a category; prints its id");
  c->add_option("CATEGORY", a.id, "category id (or the id of one of its profiles)")->required();
  c->add_option("NAME", a.name, "the profile's name")->required();
  bind(c, RunCreateProfile);
  c = add("rename-tarn-profile", "give a profile another name");
  c->add_option("PROFILE", a.id, "profile id, e.g. sourceProfiles_profile3")->required();
  c->add_option("NAME", a.name, "the new name")->required();
  bind(c, RunRenameProfile);
  c = add("delete-tarn-profile", "remove a profile with its pages");
  c->add_option("PROFILE", a.id, "profile id")->required();
  bind(c, RunDeleteProfile);
  c = add("activate-tarn-profile", "make a profile its category's active one (categories chosen by hand)");
  c->add_option("PROFILE", a.id, "profile id")->required();
  bind(c, RunActivateProfile);

  c = add("add-page", "let a profile override the settings of a page");
  c->add_option("PROFILE", a.id, "profile id")->required();
  c->add_option("PAGE", a.page, "page id, e.g. hdrSettings")->required();
  bind(c, RunAddPage);
  c = add("delete-page", "remove a page and its overriding values from a profile");
  c->add_option("PROFILE", a.id, "profile id")->required();
  c->add_option("PAGE", a.page, "page id")->required();
  bind(c, RunDeletePage);

  c = add("inherit", "return a setting of a profile page to inheritance");
  c->add_option("WHAT", a.inherit, "PROFILE PAGE VALUE, or a value path below profiles")->required()->expected(1, 3);
  bind(c, RunInherit);
  c = add("is-inherited", "tell whether a profile page inherits a setting or overrides it");
  c->add_option("PROFILE", a.id, "profile id (or temporary)")->required();
  c->add_option("PAGE", a.page, "page id")->required();
  c->add_option("VALUE", a.value, "value id")->required();
  bind(c, RunIsInherited);
  c = add("is-profiled", "tell whether an active profile supplies a setting");
  c->add_option("VALUE", a.value, "value id, e.g. hdrShadowRecovery")->required();
  bind(c, RunIsProfiled);

  c = add("store-temporary", "move the temporary values of a page into a profile (or the base settings)");
  c->add_option("PAGE", a.page, "page id")->required();
  c->add_option("TARGET", a.target, "profile path, e.g. profiles\\customProfileGroup1\\customProfileGroup1_profile1");
  bind(c, RunStoreTemporary);
  c = add("clear-temporary", "discard every temporary value");
  c->callback([&ctx] { ctx.run = [&ctx] { return RunClearTemporary(ctx); }; });

  c = add("page-profiles", "list profiles for a page: those that can take it, hold it, can be chosen, or can store it");
  c->add_option("PAGE", a.page, "page id")->required();
  c->add_option("--mode", a.mode, "takes, holds (default), selectable or targets");
  bind(c, RunPageProfiles);
}

}  // namespace orlcli
