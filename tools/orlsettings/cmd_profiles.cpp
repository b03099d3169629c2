// Renderer profile groups and profiles, and the re-check of automatic selection
// against video properties given on the command line.
#include <clocale>
#include <cstdlib>
#include <deque>

#include "cli_context.h"
#include "output.h"
#include "settings_overview.h"

namespace orlcli {

namespace {

struct ProfileArgs {
  std::string folder, group, profile, newName, groupName, firstProfile, state;
  std::vector<std::string> pages;
  bool everywhere = false;
};

// The display names an enumeration export hands out, index by index.
template <typename Call>
std::vector<std::string> EnumNames(Call&& call) {
  std::vector<std::string> names;
  for (int32_t i = 0;; ++i) {
    std::string name;
    if (!ReadText([&](orlChar* b, int32_t* n) { return call(i, b, n); }, &name)) break;
    names.push_back(name);
  }
  return names;
}

[[noreturn]] void NoGroup(const std::string& group) {
  Refuse("No profile group " + Quote(group) + " exists.");
}

int Done(Context& ctx, nlohmann::json doc) {
  if (ctx.json) {
    int64_t revision = 0;
    orlSettings_GetRevision(ctx.Open().handle(), &revision);
    doc["revision"] = revision;
    PrintJson(doc);
  }
  return kSuccess;
}

int RunGroups(Context& ctx, const std::string& folder) {
  orlHandle h = ctx.Open().handle();
  if (!folder.empty()) {
    Text f = FromUtf8(folder);
    if (!orlSettings_PathExists(h, f.c_str())) Refuse("No folder " + Quote(folder) + " exists.");
    auto names = EnumNames([&](int32_t i, orlChar* b, int32_t* n) { return orlSettings_EnumProfileGroups(h, f.c_str(), i, b, n); });
    if (ctx.json) {
      PrintJson({{"folder", folder}, {"groups", names}});
    } else {
      for (const std::string& n : names) PrintLine(n);
    }
    return kSuccess;
  }
  std::vector<GroupInfo> groups = ProfileGroups(ctx.Record(), ctx.Appliance());
  if (ctx.json) {
    nlohmann::json doc = nlohmann::json::array();
    for (const GroupInfo& g : groups) {
      nlohmann::json j = {{"path", g.path}, {"name", g.name}, {"autoselect", g.autoselect}, {"profiles", nlohmann::json::array()}};
      for (const auto& [id, name] : g.profiles) j["profiles"].push_back({{"id", id}, {"name", name}, {"active", id == g.activeId}});
      doc.push_back(std::move(j));
    }
    PrintJson({{"groups", doc}});
    return kSuccess;
  }
  for (const GroupInfo& g : groups) {
    PrintLine(g.name + "  [" + g.path + "]" + (g.autoselect ? "  automatic selection on" : ""));
    for (const auto& [id, name] : g.profiles) PrintLine(std::string(id == g.activeId ? "  * " : "    ") + name + "  [" + id + "]");
  }
  return kSuccess;
}

int RunProfiles(Context& ctx, const std::string& group) {
  orlHandle h = ctx.Open().handle();
  Text g = FromUtf8(group);
  SetLastError(0);
  auto names = EnumNames([&](int32_t i, orlChar* b, int32_t* n) { return orlSettings_EnumProfiles(h, g.c_str(), i, b, n); });
  if (names.empty() && GetLastError() == ERROR_FILE_NOT_FOUND) NoGroup(group);
  bool autoselect = orlSettings_IsProfileAutoselected(h, g.c_str()) != 0;
  nlohmann::json list = nlohmann::json::array();
  for (const std::string& name : names) {
    Text p = FromUtf8(name);
    bool active = orlSettings_IsProfileActive(h, g.c_str(), p.c_str()) != 0;
    list.push_back({{"name", name}, {"active", active}});
    if (!ctx.json) PrintLine(std::string(active ? "* " : "  ") + name);
  }
  if (ctx.json) PrintJson({{"group", group}, {"autoselect", autoselect}, {"profiles", list}});
  return kSuccess;
}

int RunCreateGroup(Context& ctx, const ProfileArgs& a) {
  std::string pages;
  for (const std::string& p : a.pages) pages += (pages.empty() ? "" : "|") + p;
  Text f = FromUtf8(a.folder), ids = FromUtf8(pages), name = FromUtf8(a.groupName), first = FromUtf8(a.firstProfile);
  orlHandle h = ctx.Open().handle();
  if (!orlSettings_PathExists(h, f.c_str())) Refuse("No folder " + Quote(a.folder) + " exists.");
  if (!orlSettings_CreateProfileGroup(h, f.c_str(), ids.c_str(), name.c_str(), first.c_str())) {
    Refuse("None of the pages " + Quote(pages) + " is a folder of " + Quote(a.folder) + ".");
  }
  return Done(ctx, {{"folder", a.folder}, {"pages", a.pages}});
}

int RunDeleteGroup(Context& ctx, const ProfileArgs& a) {
  Text g = FromUtf8(a.group);
  SetLastError(0);
  if (!orlSettings_DeleteProfileGroup(ctx.Open().handle(), g.c_str())) {
    if (GetLastError() == ERROR_ACCESS_DENIED) {
      Refuse("The group " + Quote(a.group) + " still holds several profiles; delete all but one first.");
    }
    NoGroup(a.group);
  }
  return Done(ctx, {{"group", a.group}});
}

int RunAddProfile(Context& ctx, const ProfileArgs& a) {
  Text g = FromUtf8(a.group), n = FromUtf8(a.newName);
  if (!orlSettings_AddProfile(ctx.Open().handle(), g.c_str(), n.c_str())) NoGroup(a.group);
  return Done(ctx, {{"group", a.group}, {"profile", a.newName}});
}

int RunCopyProfile(Context& ctx, const ProfileArgs& a) {
  Text g = FromUtf8(a.group), p = FromUtf8(a.profile), n = FromUtf8(a.newName);
  SetLastError(0);
  if (!orlSettings_DuplicateProfile(ctx.Open().handle(), g.c_str(), p.c_str(), n.c_str())) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) Refuse("No profile " + Quote(a.profile) + " exists in " + Quote(a.group) + ".");
    Refuse("The group " + Quote(a.group) + " already has a profile named " + Quote(a.newName) + ".");
  }
  return Done(ctx, {{"group", a.group}, {"profile", a.newName}});
}

int RunDeleteProfile(Context& ctx, const ProfileArgs& a) {
  Text g = FromUtf8(a.group), p = FromUtf8(a.profile);
  SetLastError(0);
  if (!orlSettings_DeleteProfile(ctx.Open().handle(), g.c_str(), p.c_str())) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) Refuse("No profile " + Quote(a.profile) + " exists in " + Quote(a.group) + ".");
    Refuse("The last profile of a group cannot be deleted; delete-group dissolves the group instead.");
  }
  return Done(ctx, {{"group", a.group}, {"deleted", a.profile}});
}

int RunActivate(Context& ctx, const ProfileArgs& a) {
  Text g = FromUtf8(a.everywhere ? std::string() : a.group), p = FromUtf8(a.profile);
  if (!orlSettings_ActivateProfile(ctx.Open().handle(), g.c_str(), p.c_str())) {
    if (a.everywhere) Refuse("No profile named " + Quote(a.profile) + " exists.");
    Refuse("No profile " + Quote(a.profile) + " exists in " + Quote(a.group) + ".");
  }
  return Done(ctx, {{"group", a.group}, {"active", a.profile}});
}

bool ParseSwitch(std::string s, bool* out) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  if (s == "on" || s == "true" || s == "yes" || s == "1") return *out = true;
  if (s == "off" || s == "false" || s == "no" || s == "0") return !(*out = false);
  return false;
}

int RunAutoselect(Context& ctx, const ProfileArgs& a) {
  bool on = false;
  if (!ParseSwitch(a.state, &on)) BadUsage("Automatic selection is switched on or off, not " + Quote(a.state) + ".");
  Text g = FromUtf8(a.group);
  if (!orlSettings_SetAutoselectProfile(ctx.Open().handle(), g.c_str(), on ? ORL_TRUE : ORL_FALSE)) NoGroup(a.group);
  return Done(ctx, {{"group", a.group}, {"autoselect", on}});
}

// ---- recheck

struct Properties {
  std::vector<std::string> numbers, booleans, strings;  // "name=value"
};

// Splits "name=value"; the name becomes the library's 8-bit text.
void SplitProperty(const std::string& item, std::string* name, std::string* value) {
  size_t eq = item.find('=');
  if (eq == std::string::npos || eq == 0) BadUsage("A property is given as name=value, not " + Quote(item) + ".");
  if (!Utf8ToCp1252(item.substr(0, eq), name) || name->find('|') != std::string::npos) {
    BadUsage("The property name " + Quote(item.substr(0, eq)) + " cannot be passed to the library.");
  }
  *value = item.substr(eq + 1);
}

double ParseNumber(const std::string& text, const std::string& item) {
  // Property values use "." whatever the user's locale says.
  std::setlocale(LC_NUMERIC, "C");
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end) BadUsage(Quote(item) + " does not give a number.");
  return v;
}

int RunRecheck(Context& ctx, const Properties& props) {
  std::string numberNames, boolNames, strNames;
  std::vector<double> numbers;
  std::deque<orlBool> bools;  // stable addresses; copied into a vector below
  std::vector<Text> texts;
  auto addName = [](std::string* list, const std::string& n, bool first) { *list += (first ? "" : "|") + n; };
  for (const std::string& item : props.numbers) {
    std::string n, v;
    SplitProperty(item, &n, &v);
    addName(&numberNames, n, numbers.empty());
    numbers.push_back(ParseNumber(v, item));
  }
  for (const std::string& item : props.booleans) {
    std::string n, v;
    SplitProperty(item, &n, &v);
    bool b = false;
    if (!ParseSwitch(v, &b)) BadUsage(Quote(item) + " does not give true or false.");
    addName(&boolNames, n, bools.empty());
    bools.push_back(b ? ORL_TRUE : ORL_FALSE);
  }
  for (const std::string& item : props.strings) {
    std::string n, v;
    SplitProperty(item, &n, &v);
    addName(&strNames, n, texts.empty());
    texts.push_back(FromUtf8(v));
  }
  std::vector<orlBool> boolArray(bools.begin(), bools.end());
  std::vector<const orlChar*> textArray;
  for (const Text& t : texts) textArray.push_back(t.c_str());

  orlHandle h = ctx.Open().handle();
  bool appliance = ctx.Appliance();
  std::vector<GroupInfo> before = ProfileGroups(ctx.Record(), appliance);
  int64_t revisionBefore = 0, revisionAfter = 0;
  orlSettings_GetRevision(h, &revisionBefore);
  orlSettings_SetProfileRuleInfos(h, numberNames.c_str(), boolNames.c_str(), strNames.c_str(), numbers.data(),
                                  boolArray.data(), textArray.data());
  orlSettings_RecheckProfiles(h);
  orlSettings_GetRevision(h, &revisionAfter);
  std::string messages;
  ReadText([&](orlChar* b, int32_t* n) { return orlSettings_GetProfileRuleMessages(h, b, n); }, &messages);
  // The library's handle forgets the arrays only when it goes; drop the pointers first.
  orlSettings_SetProfileRuleInfos(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  std::vector<GroupInfo> after = ProfileGroups(ctx.Record(), appliance);

  std::vector<std::string> failures;
  for (size_t start = 0; start < messages.size();) {
    size_t end = messages.find_first_of("\r\n", start);
    std::string line = messages.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty()) failures.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }

  nlohmann::json groups = nlohmann::json::array();
  int shown = 0;
  bool signal = false;
  for (const GroupInfo& g : after) {
    if (!g.autoselect && !appliance) continue;
    std::string previous;
    for (const GroupInfo& b : before) {
      if (b.path == g.path) previous = b.activeId;
    }
    bool changed = previous != g.activeId;
    signal = signal || g.bySignal;
    if (ctx.json && g.bySignal) {
      groups.push_back({{"path", g.path}, {"name", g.name}, {"chosenBy", "signal"}});
    } else if (ctx.json) {
      groups.push_back({{"path", g.path}, {"name", g.name}, {"active", g.activeName}, {"changed", changed}});
    } else if (!g.bySignal) {
      PrintLine(g.name + ": " + (g.activeId.empty() ? "no profile active" : Quote(g.activeName)) +
                (changed ? " (newly chosen)" : ""));
      ++shown;
    }
  }
  bool anyChange = revisionAfter != revisionBefore;
  if (ctx.json) {
    PrintJson({{"changed", anyChange}, {"revision", revisionAfter}, {"groups", groups}, {"messages", failures}});
  } else if (signal) {
    // The signal profiles' flags live in the library alone; only the fact of a change shows.
    PrintLine(std::string("Signal profiles classified for this video: ") +
              (anyChange ? "the selection changed." : "nothing changed."));
  } else if (shown == 0) {
    PrintLine("No profile group chooses its profile automatically.");
  }
  for (const std::string& f : failures) PrintError(f);
  return failures.empty() ? kSuccess : kRefused;
}

}  // namespace

void AddProfileCommands(CLI::App& app, Context& ctx) {
  const std::string kHeading = "Renderer profiles";
  static ProfileArgs a;
  static Properties props;
  CLI::App* c = AddCommand(app, ctx, "groups", "list profile groups (all of them, or those of FOLDER) and their profiles", kHeading);
  c->add_option("FOLDER", a.folder, "folder whose groups to list");
  c->callback([&ctx] { ctx.run = [&ctx] { return RunGroups(ctx, a.folder); }; });

  c = AddCommand(app, ctx, "profiles", "list the profiles of a group; * marks the active one", kHeading);
  c->add_option("GROUP", a.group, "group path, e.g. processing\\Profile Group 1")->required();
  c->callback([&ctx] { ctx.run = [&ctx] { return RunProfiles(ctx, a.group); }; });

  c = AddCommand(app, ctx, "create-group", "gather pages of a folder into a new profile group", kHeading);
  c->add_option("FOLDER", a.folder, "folder that holds the pages")->required();
  c->add_option("PAGES", a.pages, "ids or names of the pages")->required();
  c->add_option("--name", a.groupName, "the group's name (default: Profile Group N)");
  c->add_option("--first-profile", a.firstProfile, "name of the group's first profile");
  c->callback([&ctx] { ctx.run = [&ctx] { return RunCreateGroup(ctx, a); }; });

  c = AddCommand(app, ctx, "delete-group", "dissolve a group that holds one profile, returning its pages", kHeading);
  c->add_option("GROUP", a.group, "group path")->required();
  c->callback([&ctx] { ctx.run = [&ctx] { return RunDeleteGroup(ctx, a); }; });

  c = AddCommand(app, ctx, "add-profile", "add a profile holding the group's pages in their default state", kHeading);
  c->add_option("GROUP", a.group, "group path")->required();
  c->add_option("NAME", a.newName, "the new profile's name")->required();
  c->callback([&ctx] { ctx.run = [&ctx] { return RunAddProfile(ctx, a); }; });

  c = AddCommand(app, ctx, "copy-profile", "add a profile with the values of another", kHeading);
  c->add_option("GROUP", a.group, "group path")->required();
  c->add_option("PROFILE", a.profile, "profile to copy")->required();
  c->add_option("NAME", a.newName, "the new profile's name")->required();
  c->callback([&ctx] { ctx.run = [&ctx] { return RunCopyProfile(ctx, a); }; });

  c = AddCommand(app, ctx, "delete-profile", "delete a profile of a group that holds several", kHeading);
  c->add_option("GROUP", a.group, "group path")->required();
  c->add_option("PROFILE", a.profile, "profile name or id")->required();
  c->callback([&ctx] { ctx.run = [&ctx] { return RunDeleteProfile(ctx, a); }; });

  c = AddCommand(app, ctx, "activate", "make a profile its group's active one", kHeading);
  c->add_option("GROUP", a.group, "group path");
  c->add_option("PROFILE", a.profile, "profile name or id");
  c->add_option("--everywhere", a.newName, "activate every profile of this name in the tree instead");
  c->callback([&ctx] {
    a.everywhere = !a.newName.empty();
    if (a.everywhere) {
      if (!a.group.empty()) BadUsage("activate takes either GROUP and PROFILE or --everywhere NAME.");
      a.profile = a.newName;
    } else if (a.group.empty() || a.profile.empty()) {
      BadUsage("activate needs a GROUP and a PROFILE, or --everywhere NAME.");
    }
    ctx.run = [&ctx] { return RunActivate(ctx, a); };
  });

  c = AddCommand(app, ctx, "autoselect", "switch a group's automatic selection on or off", kHeading);
  c->add_option("GROUP", a.group, "group path")->required();
  c->add_option("STATE", a.state, "on or off")->required();
  c->callback([&ctx] { ctx.run = [&ctx] { return RunAutoselect(ctx, a); }; });

  c = AddCommand(app, ctx, "recheck", "choose profiles automatically for a video with the given properties", kHeading);
  c->add_option("--number", props.numbers, "numeric property, e.g. srcfps=23.976")->take_all();
  c->add_option("--bool", props.booleans, "boolean property, e.g. hdr=true")->take_all();
  c->add_option("--string", props.strings, "text property, e.g. file=Movie.mkv")->take_all();
  c->callback([&ctx] { ctx.run = [&ctx] { return RunRecheck(ctx, props); }; });
}

}  // namespace orlcli
