// Operations on renderer profile groups and profiles, and the re-check of automatic
// selection against video properties.
#include <clocale>
#include <cstdlib>
#include <deque>

#include "../value_format.h"
#include "ops.h"
#include "path_hints.h"
#include "rule_check.h"
#include "tree_overview.h"

namespace orlcli {

namespace {

// Activation and automatic selection live in the library's memory: the next load of
// the settings resets them, so from a run of this tool they never last.
const char kRunOnly[] =
    "This holds for this run only: the next start of the settings resets the active profiles and switches automatic "
    "selection back on.";

// Asks for index 0, 1, 2 and so on until ReadText reports failure, so the names keep the library's
// order. A failure at index 0 gives an empty list, which says nothing about whether the folder
// exists; callers check that first.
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

// Must not return: callers dereference the group they looked up directly after the "if (!g)
// NoGroup(group)" line.
[[noreturn]] void NoGroup(const std::string& group) { Refuse("No profile group " + Quote(group) + " exists."); }

// A profile is chosen by its name (rules, paths): it needs one.
void RequireProfileName(const std::string& name) {
  // An empty name ends here too, since the search then finds nothing. Only spaces and tabs count
  // as blank.
  if (name.find_first_not_of(" \t") == std::string::npos) {
    Refuse("A profile needs a name: rules and paths choose profiles by it.");
  }
}

// For results of operations that change nothing stored, or that checked their save
// before reading the result back.
Json WithRevision(Session& s, Json doc) {
  // The revision is read at this moment, so call this after the change whose result is being
  // reported.
  doc["revision"] = s.Revision();
  return doc;
}

Json GroupJson(const GroupEntry& g) {
  Json j = {{"path", g.path}, {"name", g.name}, {"autoselect", g.autoselect}, {"profiles", Json::array()}};
  for (const ProfileEntry& p : g.profiles) j["profiles"].push_back({{"id", p.id}, {"name", p.name}, {"active", p.active}});
  return j;
}

// Gives two shapes: with a folder, "groups" is a list of plain names for that folder; without one,
// it is a list of objects with path, profiles and selection state.
Json Groups(Session& s, const Json& args) {
  const std::string folder = ArgText(args, "folder");
  orlHandle h = s.handle();
  if (!folder.empty()) {
    Text f = FromUtf8(folder);
    // Checked before the enumeration, because a folder without groups also gives an empty list and
    // the caller could not tell the two apart.
    if (!orlSettings_PathExists(h, f.c_str())) NoFolder(h, folder);
    auto names = EnumNames(
        [&](int32_t i, orlChar* b, int32_t* n) { return orlSettings_EnumProfileGroups(h, f.c_str(), i, b, n); });
    return {{"folder", folder}, {"groups", names}};
  }
  Json list = Json::array();
  for (const GroupEntry& g : GroupList(h, s.Appliance())) list.push_back(GroupJson(g));
  return {{"groups", list}};
}

// The group a path names, as the group list shows it.
std::optional<GroupEntry> FindGroup(orlHandle h, const std::string& group) {
  Text g = FromUtf8(group);
  // The caller's text is first turned into the library's own path for the folder, because the
  // comparison with the group list below is an exact one. An empty path or a folder of another
  // kind means there is no such group.
  std::string path = FolderText(h, group, ORL_FOLDER_PATH);
  if (path.empty() || FolderText(h, group, ORL_FOLDER_KIND) != "profileRoot") return std::nullopt;
  for (GroupEntry& e : GroupList(h, false)) {
    if (e.path == path) return e;
  }
  return std::nullopt;
}

Json Profiles(Session& s, const Json& args) {
  const std::string group = NeedText(args, "group");
  orlHandle h = s.handle();
  auto g = FindGroup(h, group);
  if (!g) NoGroup(group);
  Json list = Json::array();
  for (const ProfileEntry& p : g->profiles) list.push_back({{"id", p.id}, {"name", p.name}, {"active", p.active}});
  // "group" repeats the text as the caller gave it, while "path" is the library's path for the
  // same group.
  return {{"group", group}, {"path", g->path}, {"autoselect", g->autoselect}, {"profiles", list}};
}

// Copies unit by unit without converting again; the result is the string type that SameName
// compares.
std::u16string ToU16(const std::string& utf8) {
  Text t = FromUtf8(utf8);
  return std::u16string(t.begin(), t.end());
}

// Refuses a name that is none of the pages a group of the folder can gather, and
// names those pages.
[[noreturn]] void NotAPage(const std::string& folder, const std::string& given, const std::vector<Entry>& pages) {
  // Handled apart, as the message below would otherwise end in an empty list of pages.
  if (pages.empty()) Refuse(Quote(folder) + " holds no page that a profile group can gather.");
  std::string list;
  for (const Entry& e : pages) {
    list += (list.empty() ? "" : ", ") + e.id;
    // The display name is added in brackets when it differs from the id, since CreateGroup accepts
    // either of them.
    if (!SameName(ToU16(e.id), ToU16(e.name))) list += " (" + Quote(e.name) + ")";
  }
  Refuse(Quote(given) + " is not a page of " + Quote(folder) + " that a profile group can gather; its pages: " + list +
         ".");
}

// The arguments, the folder and the pages are all checked before the library is asked to create
// anything, so a refusal up to that point leaves the tree as it was. The names listed before and
// after the creation then serve to find the new group's name and to notice a name already in use.
Json CreateGroup(Session& s, const Json& args) {
  const std::string folder = NeedText(args, "folder");
  std::vector<std::string> pages = ArgList(args, "pages");
  const std::string name = ArgText(args, "name");
  // A profile without a name cannot be named by paths; the first one gets one.
  const std::string first = ArgText(args, "firstProfile", "Profile 1");
  if (pages.empty()) BadUsage("create-group needs the pages to gather.");
  // An empty name passes this check: the argument is optional and goes on to the library as it is.
  if (name.find('\\') != std::string::npos) {
    Refuse("A group's name cannot hold a backslash (\\): paths use it between their parts.");
  }
  RequireProfileName(first);
  orlHandle h = s.handle();
  Text f = FromUtf8(folder);
  if (!orlSettings_PathExists(h, f.c_str())) NoFolder(h, folder);
  // Every name must be one of the folder's own pages that profiles can hold: the library
  // keeps any id it is given in the group's id, also one that gathered nothing. Pages
  // named by their display names are given to the library by their ids, so that the
  // group's path (made of its pages' ids) is the one it keeps at the next load.
  std::vector<Entry> gatherable;
  // When the child folders cannot be listed, the list stays empty and the first page asked for is
  // refused with the message that the folder holds no such page.
  for (const Entry& e : ChildFolders(h, folder).value_or(std::vector<Entry>{})) {
    auto info = DescribeFolder(h, JoinPath(folder, e.id));
    if (info && info->profileable) gatherable.push_back(e);
  }
  for (std::string& p : pages) {
    std::u16string want = ToU16(p);
    const Entry* page = nullptr;
    for (const Entry& e : gatherable) {
      // The first entry in folder order that matches by id or by display name is taken.
      if (SameName(want, ToU16(e.id)) || SameName(want, ToU16(e.name))) {
        page = &e;
        break;
      }
    }
    if (!page) NotAPage(folder, p, gatherable);
    // p refers into pages, so the given name is replaced in place. The duplicate check, the joined
    // id list and the "pages" of the result therefore all work with ids.
    p = page->id;
  }
  // A page named twice (perhaps once by id and once by its display name) would stand
  // twice in the group's id and gather nothing more.
  for (size_t i = 0; i < pages.size(); ++i) {
    // Plain equality is enough here because the names have been replaced by ids. Starting j below
    // i compares each pair once and never a page with itself.
    for (size_t j = 0; j < i; ++j) {
      if (pages[i] == pages[j]) Refuse("The page " + Quote(pages[i]) + " is named twice; a group gathers each page once.");
    }
  }
  // The library takes the ids as one text with "|" between them: pages "a" and "b" become "a|b",
  // with no separator at the start.
  std::string joined;
  for (const std::string& p : pages) joined += (joined.empty() ? "" : "|") + p;
  Text ids = FromUtf8(joined), n = FromUtf8(name), fp = FromUtf8(first);
  // Has to be read before the group is created; afterwards an older group of the same name could
  // not be told from the new one.
  std::vector<std::string> before = EnumNames(
      [&](int32_t i, orlChar* b, int32_t* l) { return orlSettings_EnumProfileGroups(h, f.c_str(), i, b, l); });
  if (!orlSettings_CreateProfileGroup(h, f.c_str(), ids.c_str(), n.c_str(), fp.c_str())) {
    Refuse("None of the pages " + Quote(joined) + " is a folder of " + Quote(folder) + ".");
  }
  // The save is checked before the names are read back, so a result is not built on a group that
  // was not stored.
  RequireSaved(s);
  std::vector<std::string> after = EnumNames(
      [&](int32_t i, orlChar* b, int32_t* l) { return orlSettings_EnumProfileGroups(h, f.c_str(), i, b, l); });
  Json doc = {{"folder", folder}, {"pages", pages}, {"firstProfile", first}};
  // Takes the last name as the new group's, which relies on the library listing a new group after
  // the existing ones.
  if (!after.empty()) doc["group"] = after.back();
  for (const std::string& b : before) {
    if (!after.empty() && b == after.back()) {
      doc["note"] = "Another group of " + Quote(folder) + " is named " + Quote(b) +
                    " too; paths by that name reach the first of them. Name groups apart with --name.";
    }
  }
  return WithRevision(s, doc);
}

Json DeleteGroup(Session& s, const Json& args) {
  const std::string group = NeedText(args, "group");
  Text g = FromUtf8(group);
  // Clears any code left by an earlier call, so that the GetLastError test below speaks of this
  // deletion. A failure that sets no code then falls through to the "no such group" answer.
  SetLastError(0);
  if (!orlSettings_DeleteProfileGroup(s.handle(), g.c_str())) {
    if (GetLastError() == ERROR_ACCESS_DENIED) {
      Refuse("The group " + Quote(group) + " still holds several profiles; delete all but one first.");
    }
    NoGroup(group);
  }
  return Saved(s, {{"group", group}});
}

// Looks the group up itself, because the existing profiles are needed to compare names before
// anything is added. CopyProfile and RenameProfile leave that comparison to the library and read
// its error code.
Json AddProfile(Session& s, const Json& args) {
  const std::string group = NeedText(args, "group"), name = NeedText(args, "name");
  orlHandle h = s.handle();
  auto g = FindGroup(h, group);
  if (!g) NoGroup(group);
  RequireProfileName(name);
  Text gt = FromUtf8(group), n = FromUtf8(name);
  // Rules and paths choose a profile by its name: a second one of the same name could
  // never be chosen.
  for (const ProfileEntry& p : g->profiles) {
    Text existing = FromUtf8(p.name);
    if (SameName(std::u16string(n.begin(), n.end()), std::u16string(existing.begin(), existing.end()))) {
      Refuse("The group " + Quote(group) + " already has a profile named " + Quote(p.name) +
             "; rules and paths choose profiles by name, so each needs a name of its own.");
    }
  }
  if (!orlSettings_AddProfile(h, gt.c_str(), n.c_str())) NoGroup(group);
  RequireSaved(s);
  return WithRevision(s, {{"group", group}, {"profile", name}});
}

Json CopyProfile(Session& s, const Json& args) {
  const std::string group = NeedText(args, "group"), profile = NeedText(args, "profile"), name = NeedText(args, "name");
  // Blank names are stopped here, as the error codes read below tell apart just two cases: a
  // profile that was not found and, for anything else, a name already taken.
  RequireProfileName(name);
  Text g = FromUtf8(group), p = FromUtf8(profile), n = FromUtf8(name);
  SetLastError(0);
  if (!orlSettings_DuplicateProfile(s.handle(), g.c_str(), p.c_str(), n.c_str())) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) Refuse("No profile " + Quote(profile) + " exists in " + Quote(group) + ".");
    Refuse("The group " + Quote(group) + " already has a profile named " + Quote(name) + ".");
  }
  return Saved(s, {{"group", group}, {"profile", name}});
}

Json RenameProfile(Session& s, const Json& args) {
  const std::string group = NeedText(args, "group"), profile = NeedText(args, "profile"), name = NeedText(args, "name");
  Text g = FromUtf8(group), p = FromUtf8(profile), n = FromUtf8(name);
  SetLastError(0);
  if (!orlSettings_RenameProfile(s.handle(), g.c_str(), p.c_str(), n.c_str())) {
    // No RequireProfileName call comes before this; an unusable new name is recognised by the
    // library's error code and reported as a usage error, while a taken name or a missing profile
    // is a refusal.
    if (GetLastError() == ERROR_INVALID_PARAMETER) BadUsage("A profile needs a name that is not empty.");
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
      Refuse("The group " + Quote(group) + " already has a profile named " + Quote(name) + ".");
    }
    Refuse("No profile " + Quote(profile) + " exists in " + Quote(group) + ".");
  }
  return Saved(s, {{"group", group}, {"profile", profile}, {"name", name}});
}

Json DeleteProfile(Session& s, const Json& args) {
  const std::string group = NeedText(args, "group"), profile = NeedText(args, "profile");
  Text g = FromUtf8(group), p = FromUtf8(profile);
  SetLastError(0);
  if (!orlSettings_DeleteProfile(s.handle(), g.c_str(), p.c_str())) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) Refuse("No profile " + Quote(profile) + " exists in " + Quote(group) + ".");
    // Any failure other than "not found" is taken to mean that this is the group's last profile.
    Refuse("The last profile of a group cannot be deleted; delete-group dissolves the group instead.");
  }
  return Saved(s, {{"group", group}, {"deleted", profile}});
}

Json Activate(Session& s, const Json& args) {
  const bool everywhere = ArgBool(args, "everywhere");
  // With "everywhere" the group is not asked for and an empty group path goes to the library; the
  // result then shows an empty "group" as well.
  const std::string group = everywhere ? std::string() : NeedText(args, "group");
  const std::string profile = NeedText(args, "profile");
  Text g = FromUtf8(group), p = FromUtf8(profile);
  if (!orlSettings_ActivateProfile(s.handle(), g.c_str(), p.c_str())) {
    if (everywhere) Refuse("No profile named " + Quote(profile) + " exists.");
    Refuse("No profile " + Quote(profile) + " exists in " + Quote(group) + ".");
  }
  return WithRevision(s, {{"group", group}, {"active", profile}, {"note", kRunOnly}});
}

// The return value says whether the text was understood, and *out holds the switch itself. For
// "off" the assignment yields false and the negation turns it into true, meaning "understood".
// Unknown text returns false and leaves *out untouched. Lowercasing covers A to Z by adding 32, so
// "ON" and "Yes" are accepted.
bool ParseSwitch(std::string s, bool* out) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  if (s == "on" || s == "true" || s == "yes" || s == "1") return *out = true;
  if (s == "off" || s == "false" || s == "no" || s == "0") return !(*out = false);
  return false;
}

Json Autoselect(Session& s, const Json& args) {
  const std::string group = NeedText(args, "group"), state = NeedText(args, "state");
  bool on = false;
  if (!ParseSwitch(state, &on)) BadUsage("Automatic selection is switched on or off, not " + Quote(state) + ".");
  Text g = FromUtf8(group);
  if (!orlSettings_SetAutoselectProfile(s.handle(), g.c_str(), on ? ORL_TRUE : ORL_FALSE)) NoGroup(group);
  Json doc = {{"group", group}, {"autoselect", on}};
  // Switching on needs no note, because the next start of the settings turns automatic selection
  // on anyway.
  if (!on) doc["note"] = kRunOnly;
  return WithRevision(s, doc);
}

// ---- recheck

void SplitProperty(const std::string& item, std::string* name, std::string* value) {
  // Splits at the first "=", so "a=b=c" gives the name "a" and the value "b=c". An empty value is
  // let through here, an empty name is not.
  size_t eq = item.find('=');
  if (eq == std::string::npos || eq == 0) BadUsage("A property is given as name=value, not " + Quote(item) + ".");
  // A "|" in a name would split it in two, since Recheck joins the names of one type with that
  // character.
  if (!Utf8ToCp1252(item.substr(0, eq), name) || name->find('|') != std::string::npos) {
    BadUsage("The property name " + Quote(item.substr(0, eq)) + " cannot be passed to the library.");
  }
  *value = item.substr(eq + 1);
}

double ParseNumber(const std::string& text, const std::string& item) {
  // Property values use "." whatever the user's locale says.
  std::setlocale(LC_NUMERIC, "C");
  // The whole text must be a number: strtod stops at the first character it cannot use, so "24"
  // and "1e3" pass while "24fps" leaves end at "f" and is refused. Empty text needs its own test,
  // as end then already points at the terminator.
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end) BadUsage(Quote(item) + " does not give a number.");
  return v;
}

// Breaks at either line-end character and drops empty pieces. "a\r\nb" is cut after "a", gives an
// empty piece between the two characters, which is dropped, and then gives "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find_first_of("\r\n", start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty()) out.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// Sorts the given properties by type into a joined name list and a matching value array, lends
// these to the library for one recheck, and compares the groups before and after. The library's
// messages and reasons are read as text and matched to the groups by path.
Json Recheck(Session& s, const Json& args) {
  std::string numberNames, boolNames, strNames;
  std::vector<double> numbers;
  std::deque<orlBool> bools;
  std::vector<Text> texts;
  // Callers pass whether the value list is still empty, so a name has to be added before its value
  // is stored. The properties "fps=24" and "width=1920" give "fps|width" with the values 24 and
  // 1920; the position alone ties a value to its name.
  auto addName = [](std::string* list, const std::string& n, bool first) { *list += (first ? "" : "|") + n; };
  for (const std::string& item : ArgList(args, "number")) {
    std::string n, v;
    SplitProperty(item, &n, &v);
    addName(&numberNames, n, numbers.empty());
    numbers.push_back(ParseNumber(v, item));
  }
  for (const std::string& item : ArgList(args, "bool")) {
    std::string n, v;
    SplitProperty(item, &n, &v);
    bool b = false;
    if (!ParseSwitch(v, &b)) BadUsage(Quote(item) + " does not give true or false.");
    addName(&boolNames, n, bools.empty());
    bools.push_back(b ? ORL_TRUE : ORL_FALSE);
  }
  for (const std::string& item : ArgList(args, "string")) {
    std::string n, v;
    SplitProperty(item, &n, &v);
    addName(&strNames, n, texts.empty());
    texts.push_back(FromUtf8(v));
  }
  // The library takes a pointer to consecutive values, which a deque does not offer, hence the
  // copy.
  std::vector<orlBool> boolArray(bools.begin(), bools.end());
  std::vector<const orlChar*> textArray;
  // The pointers are collected after the last text has been added: growing the vector moves the
  // strings and could leave earlier pointers dangling. For the same reason texts must not change
  // until the recheck is over.
  for (const Text& t : texts) textArray.push_back(t.c_str());

  orlHandle h = s.handle();
  bool appliance = s.Appliance();
  // The groups and the revision are both noted before the properties are set, as the later
  // comparison needs the state from before the recheck.
  std::vector<GroupEntry> before = GroupList(h, appliance);
  int64_t revisionBefore = s.Revision();
  orlSettings_SetProfileRuleInfos(h, numberNames.c_str(), boolNames.c_str(), strNames.c_str(), numbers.data(),
                                  boolArray.data(), textArray.data());
  orlSettings_RecheckProfiles(h);
  int64_t revisionAfter = s.Revision();
  std::string messages, reasons;
  ReadText([&](orlChar* b, int32_t* n) { return orlSettings_GetProfileRuleMessages(h, b, n); }, &messages);
  ReadText([&](orlChar* b, int32_t* n) { return orlSettings_GetProfileChoices(h, b, n); }, &reasons);
  // The handle keeps only pointers to the arrays: drop them before the arrays go.
  orlSettings_SetProfileRuleInfos(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  std::vector<GroupEntry> after = GroupList(h, appliance);

  // "path\tchoice" lines: why each group (or appliance category) chose what it chose.
  std::vector<std::pair<std::string, std::string>> why;
  for (const std::string& line : Lines(reasons)) {
    size_t tab = line.find('\t');
    // Cuts at the first tab, so further tabs stay part of the reason. Lines without a tab are
    // skipped.
    if (tab != std::string::npos) why.emplace_back(line.substr(0, tab), line.substr(tab + 1));
  }
  Json groups = Json::array();
  for (const GroupEntry& g : after) {
    // Outside the appliance, a group whose automatic selection is off is left out of the report;
    // on the appliance all groups are listed.
    if (!g.autoselect && !appliance) continue;
    std::string previous;
    for (const GroupEntry& b : before) {
      // Stays empty when the group was not there before or had no active profile.
      if (b.path == g.path && b.Active()) previous = b.Active()->id;
    }
    const ProfileEntry* a = g.Active();
    Json j = {{"path", g.path}, {"name", g.name}};
    if (g.bySignal) {
      j["chosenBy"] = "signal";
    } else {
      j["active"] = a ? a->name : "";
      // Compares ids, with an empty text standing for "no active profile": going from "p1" to none
      // counts as changed. This is separate from the "changed" of the whole result, which tells
      // whether the revision moved.
      j["changed"] = previous != (a ? a->id : std::string());
    }
    for (const auto& [path, reason] : why) {
      if (path != g.path) continue;
      j["reason"] = reason;
      // What chose, without what it chose: "statement 2 (...)", "the else branch".
      size_t chose = reason.find(" chose ");
      // "statement 2 (x) chose Film" gives "statement 2 (x)". A reason that contains a colon and a
      // space gets no "by" and is reported through "reason" alone.
      if (chose != std::string::npos && reason.find(": ") == std::string::npos) j["by"] = reason.substr(0, chose);
    }
    groups.push_back(std::move(j));
  }
  // The library names groups from the root folder on; here, as everywhere in the
  // results, paths start below it.
  std::vector<std::string> failures = Lines(messages);
  for (std::string& m : failures) {
    // rfind with position 0 tests for the prefix only, and 5 is the length of "root" plus the
    // backslash: "root\video" becomes "video", while "root" further inside a message stays.
    if (m.rfind("root\\", 0) == 0) m.erase(0, 5);
  }
  // "failed" depends on the messages alone, so a recheck can have changed profiles and still be
  // reported as failed.
  Json doc = {{"changed", revisionAfter != revisionBefore}, {"revision", revisionAfter}, {"groups", groups},
              {"messages", failures}, {"appliance", appliance}, {"failed", !failures.empty()}};
  return doc;
}

// Reads a rule text as a group's autoselectRules without storing it: the evaluator's
// message with the host's hint, and warnings for names that are no profile of the group.
Json CheckRulesOp(Session& s, const Json& args) {
  const std::string group = NeedText(args, "group");
  const std::string rules = NeedText(args, "rules");
  orlHandle h = s.handle();
  Text g = FromUtf8(group);
  orlFolderInfo info{};
  // Both a path that leads nowhere and a folder of another kind are answered as a missing group.
  if (!orlSettings_DescribeFolder(h, g.c_str(), &info) || FolderText(h, group, ORL_FOLDER_KIND) != "profileRoot") {
    NoGroup(group);
  }
  // The check gets the library's path of the group rather than the caller's text; the caller's
  // text is put into the result afterwards.
  Json doc = CheckRules(h, FolderText(h, group, ORL_FOLDER_PATH), rules);
  doc["group"] = group;
  // Needs "ok" to be present as a boolean in what CheckRules returns, since get throws on any
  // other type.
  doc["failed"] = !doc["ok"].get<bool>();
  return doc;
}

}  // namespace

// The flag is true for the operations that check a save before they answer. The others read, or
// change just the state of this run, as activate and autoselect do.
void AddProfileOperations(std::vector<Operation>* ops) {
  ops->push_back({"check-rules", false, CheckRulesOp});
  ops->push_back({"groups", false, Groups});
  ops->push_back({"profiles", false, Profiles});
  ops->push_back({"create-group", true, CreateGroup});
  ops->push_back({"delete-group", true, DeleteGroup});
  ops->push_back({"add-profile", true, AddProfile});
  ops->push_back({"copy-profile", true, CopyProfile});
  ops->push_back({"rename-profile", true, RenameProfile});
  ops->push_back({"delete-profile", true, DeleteProfile});
  ops->push_back({"activate", false, Activate});
  ops->push_back({"autoselect", false, Autoselect});
  ops->push_back({"recheck", false, Recheck});
}

}  // namespace orlcli
