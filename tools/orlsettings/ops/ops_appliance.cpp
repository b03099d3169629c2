// Operations of the appliance's profile scheme (the program run as "TarnRender"):
// categories and profiles, pages that override settings, inheritance, the temporary
// profile and the page listings of the appliance's menus.
#include "ops.h"
#include "tree_overview.h"

namespace orlcli {

namespace {

// Ids go to the library as 8-bit texts.
std::string Id(const std::string& utf8) {
  // Converts instead of replacing: an id with a character outside code page 1252 ends as bad
  // usage, so no altered id can reach the library and hit another entry.
  std::string out;
  if (!Utf8ToCp1252(utf8, &out)) BadUsage("The id " + Quote(utf8) + " has characters the library cannot take.");
  return out;
}

// Each operation here gets its handle through this check first, so on the other edition it is
// refused before its arguments are read.
orlHandle ApplianceHandle(Session& s) {
  if (!s.Appliance()) Refuse("This command works on the appliance's settings; run the program as TarnRender.");
  return s.handle();
}

// Cuts at the first underscore: "customProfileGroup2_profile3" gives "customProfileGroup2". An id
// without one comes back whole, so callers may pass the id of a category or of a profile.
std::string Category(const std::string& id) { return id.substr(0, id.find('_')); }

// The categories the appliance builds in: those chosen by the incoming video and the
// special profiles. Every start brings them back as they were, so a change to them or
// to their profiles would not last: it is refused, with that reason.
void RefuseBuiltIn(orlHandle h, const std::string& id, const char* what) {
  // Works for profile ids too, since only the category part is compared. An id that matches no
  // category passes; the library call that follows has to turn it down.
  const std::string category = Category(id);
  // This category counts as built in by its id alone, whatever its bySignal says; the others are
  // recognised by that flag.
  bool builtIn = category == "xtraProfiles";
  for (const GroupEntry& g : GroupList(h, true)) {
    if (g.id == category && g.bySignal) builtIn = true;
  }
  if (builtIn) {
    // The text in what must fit as the subject of "would not last", as "renaming it" does.
    Refuse("The category " + Quote(category) + " is built in" +
           (category == "xtraProfiles" ? "" : " and chosen by the incoming video") +
           ": built-in categories and their profiles come back as they were at every start, so " + what +
           " would not last.");
  }
}

// Rules of the menus and the editor choose profiles and categories by name.
void RequireName(const std::string& name, const char* what) {
  // Catches the empty name as well as one of spaces and tabs only, because the search finds
  // nothing in both. Blanks around a real name are kept.
  if (name.find_first_not_of(" \t") == std::string::npos) Refuse(std::string("A ") + what + " needs a name.");
}

Json Categories(Session& s, const Json&) {
  orlHandle h = ApplianceHandle(s);
  Json list = Json::array();
  for (const GroupEntry& g : GroupList(h, true)) {
    Json j = {{"id", g.id}, {"name", g.name}, {"selectable", !g.bySignal}, {"profiles", Json::array()}};
    for (const ProfileEntry& p : g.profiles) {
      // For a category chosen by the video signal the library is not asked, and its profiles are
      // reported as not active.
      bool active = !g.bySignal && orlSettings_IsActiveTarnProfile(h, Id(p.id).c_str());
      j["profiles"].push_back({{"id", p.id}, {"name", p.name}, {"active", active}});
    }
    list.push_back(std::move(j));
  }
  return {{"categories", list}};
}

Json CreateCategory(Session& s, const Json& args) {
  orlHandle h = ApplianceHandle(s);
  RequireName(NeedText(args, "name"), "category");
  Text name = FromUtf8(NeedText(args, "name"));
  // Names go to the library as Text made by FromUtf8, not through Id, so they are not bound to the
  // 8-bit character set of ids.
  int32_t n = orlSettings_CreateTarnProfileGroup(h, name.c_str());
  if (n <= 0) Refuse("The library created no category.");
  // The library gives back only a number, so the id is put together here: 3 becomes
  // "customProfileGroup3". The prefix has to match the ids the library uses, or the caller could
  // not address the new category.
  return Saved(s, {{"id", "customProfileGroup" + std::to_string(n)}, {"number", n}});
}

Json RenameCategory(Session& s, const Json& args) {
  orlHandle h = ApplianceHandle(s);
  const std::string id = NeedText(args, "category"), name = NeedText(args, "name");
  RequireName(name, "category");
  // Must come before the library call, so that a refused rename leaves the settings untouched.
  RefuseBuiltIn(h, id, "renaming it");
  Text n = FromUtf8(name);
  // The library gets the id as it was given, while the refusal and the result name only its
  // category part.
  if (!orlSettings_RenameTarnProfileGroup(h, Id(id).c_str(), n.c_str())) Refuse("No category " + Quote(Category(id)) + " exists.");
  return Saved(s, {{"id", Category(id)}, {"name", name}});
}

Json DeleteCategory(Session& s, const Json& args) {
  orlHandle h = ApplianceHandle(s);
  const std::string id = NeedText(args, "category");
  RefuseBuiltIn(h, id, "deleting it");
  // Built-in categories were refused above, so a zero here is reported as an unknown category.
  if (!orlSettings_DeleteTarnProfileGroup(h, Id(id).c_str())) Refuse("No category " + Quote(Category(id)) + " exists.");
  return Saved(s, {{"deleted", Category(id)}});
}

Json CreateProfile(Session& s, const Json& args) {
  orlHandle h = ApplianceHandle(s);
  const std::string id = NeedText(args, "category");
  RequireName(NeedText(args, "name"), "profile");
  RefuseBuiltIn(h, id, "a new profile in it");
  Text name = FromUtf8(NeedText(args, "name"));
  int32_t n = orlSettings_CreateTarnProfile(h, Id(id).c_str(), name.c_str());
  if (n <= 0) Refuse("No category " + Quote(Category(id)) + " exists.");
  // Joins the category part and the number, so 4 in "customProfileGroup2" gives
  // "customProfileGroup2_profile4". Category() takes this form apart again, which the built-in
  // check relies on when it gets a profile id.
  return Saved(s, {{"id", Category(id) + "_profile" + std::to_string(n)}, {"number", n}});
}

Json RenameProfile(Session& s, const Json& args) {
  orlHandle h = ApplianceHandle(s);
  const std::string id = NeedText(args, "profile"), name = NeedText(args, "name");
  RequireName(name, "profile");
  // The whole profile id is passed; "xtraProfiles_profile1" is refused because its part before the
  // underscore is a built-in category.
  RefuseBuiltIn(h, id, "renaming one of their profiles");
  Text n = FromUtf8(name);
  if (!orlSettings_RenameTarnProfile(h, Id(id).c_str(), n.c_str())) Refuse("No profile " + Quote(id) + " exists.");
  return Saved(s, {{"id", id}, {"name", name}});
}

Json DeleteProfile(Session& s, const Json& args) {
  orlHandle h = ApplianceHandle(s);
  const std::string id = NeedText(args, "profile");
  RefuseBuiltIn(h, id, "deleting one of their profiles");
  // As in RenameProfile, the id is not shortened for the library, the refusal or the result, since
  // here it names the profile itself.
  if (!orlSettings_DeleteTarnProfile(h, Id(id).c_str())) Refuse("No profile " + Quote(id) + " exists.");
  return Saved(s, {{"deleted", id}});
}

Json ActivateProfile(Session& s, const Json& args) {
  orlHandle h = ApplianceHandle(s);
  const std::string id = NeedText(args, "profile");
  // There is no RefuseBuiltIn here; the library's answer decides. The refusal is worded to cover
  // an unknown profile as well as one whose category the video signal chooses.
  if (!orlSettings_ActivateTarnProfile(h, Id(id).c_str())) {
    Refuse(Quote(id) + " is no profile of a category that is chosen by hand.");
  }
  return Saved(s, {{"active", id}});
}

Json AddPage(Session& s, const Json& args) {
  orlHandle h = ApplianceHandle(s);
  const std::string id = NeedText(args, "profile"), page = NeedText(args, "page");
  // The library answers only yes or no, so the refusal lists the possible causes instead of
  // picking one.
  if (!orlSettings_AddPageToTarnProfile(h, Id(id).c_str(), Id(page).c_str())) {
    Refuse("The page " + Quote(page) + " could not be added to " + Quote(id) +
           ": the profile holds it already, or one of them does not exist.");
  }
  return Saved(s, {{"profile", id}, {"added", page}});
}

Json DeletePage(Session& s, const Json& args) {
  orlHandle h = ApplianceHandle(s);
  const std::string id = NeedText(args, "profile"), page = NeedText(args, "page");
  // Both ids pass through Id first, so one that cannot be converted is bad usage (exit 2), while a
  // page that is not there is a refusal (exit 1).
  if (!orlSettings_DeletePageFromTarnProfile(h, Id(id).c_str(), Id(page).c_str())) {
    Refuse("The profile " + Quote(id) + " holds no page " + Quote(page) + ".");
  }
  return Saved(s, {{"profile", id}, {"deleted", page}});
}

Json Inherit(Session& s, const Json& args) {
  orlHandle h = ApplianceHandle(s);
  std::vector<std::string> what = ArgList(args, "what");
  // The number of texts chooses the form. One text is a whole value path and goes to the library
  // as Text; three are profile, page and value ids and go as 8-bit texts. As ArgList turns a lone
  // text into a list of one, "what" may also be a plain text.
  if (what.size() == 1) {
    Text path = FromUtf8(what[0]);
    if (!orlSettings_InheritTarnSetting2(h, path.c_str())) Refuse("No profile value " + Quote(what[0]) + " exists.");
    return Saved(s, {{"inherited", what[0]}});
  }
  // None, two or more than three texts fit neither form. This is bad usage rather than a refusal,
  // since the request itself is malformed.
  if (what.size() != 3) BadUsage("inherit takes PROFILE PAGE VALUE, or one value path below profiles.");
  if (!orlSettings_InheritTarnSetting(h, Id(what[0]).c_str(), Id(what[1]).c_str(), Id(what[2]).c_str())) {
    Refuse("The page " + Quote(what[1]) + " of " + Quote(what[0]) + " holds no value " + Quote(what[2]) + ".");
  }
  return Saved(s, {{"profile", what[0]}, {"page", what[1]}, {"inherited", what[2]}});
}

Json IsInherited(Session& s, const Json& args) {
  orlHandle h = ApplianceHandle(s);
  const std::string id = NeedText(args, "profile"), page = NeedText(args, "page"), value = NeedText(args, "value");
  // A zero from the library is reported as false and not as an error, so this query does not
  // refuse on that answer.
  bool inherited = orlSettings_IsInheritTarnSetting(h, Id(id).c_str(), Id(page).c_str(), Id(value).c_str()) != 0;
  return {{"profile", id}, {"page", page}, {"value", value}, {"inherited", inherited}};
}

Json IsProfiled(Session& s, const Json& args) {
  orlHandle h = ApplianceHandle(s);
  const std::string value = NeedText(args, "value");
  // Asks by value id alone, without a profile or page, unlike IsInherited.
  return {{"value", value}, {"profiled", orlSettings_IsTarnValueProfiled(h, Id(value).c_str()) != 0}};
}

Json StoreTemporary(Session& s, const Json& args) {
  orlHandle h = ApplianceHandle(s);
  // The target is optional: left out it is an empty text, which is passed on as such and stands
  // for the base settings in the refusal and the result.
  const std::string page = NeedText(args, "page"), target = ArgText(args, "target");
  Text t = FromUtf8(target);
  if (!orlSettings_StoreTemporaryValues(h, Id(page).c_str(), t.c_str())) {
    Refuse("Nothing was stored: the temporary page " + Quote(page) + " holds no value that fits, or " +
           (target.empty() ? std::string("the base settings lack that page.") : Quote(target) + " has no such page."));
  }
  return Saved(s, {{"page", page}, {"target", target.empty() ? "base settings" : target}});
}

Json ClearTemporary(Session& s, const Json&) {
  orlHandle h = ApplianceHandle(s);
  // Clearing when there is nothing to clear is a refusal (exit 1), not a silent success.
  if (!orlSettings_ClearTemporaryProfiles(h)) Refuse("The temporary profile holds no values.");
  return Saved(s, {{"cleared", true}});
}

Json PageProfiles(Session& s, const Json& args) {
  orlHandle h = ApplianceHandle(s);
  // The position in this list is the mode number given to the library: "takes" is 0, "holds" 1,
  // "selectable" 2 and "targets" 3. Reordering the names would change what each one asks for, and
  // the loop below counts to 4 to match.
  static const char* const kModes[] = {"takes", "holds", "selectable", "targets"};
  const std::string page = NeedText(args, "page"), modeName = ArgText(args, "mode", "holds");
  int32_t mode = -1;
  for (int32_t m = 0; m < 4; ++m) {
    if (modeName == kModes[m]) mode = m;
  }
  // Still -1 when no name matched exactly, so an unknown mode never reaches the library.
  if (mode < 0) BadUsage("The mode is one of takes, holds, selectable and targets, not " + Quote(modeName) + ".");
  orlChar* text = orlSettings_EnumTarnPageProfiles(h, Id(page).c_str(), mode);
  std::string list;
  // A null answer leaves the list empty, and the result then has no profiles instead of an error.
  if (text) {
    list = ToUtf8(text, std::char_traits<orlChar>::length(text));
    // The buffer is the caller's to release with LocalFree, and only after its text has been
    // copied into list.
    LocalFree(text);
  }
  // Entries are "id|label|"; a marked label has ": *" before the profile's name.
  std::vector<std::string> parts = Split(list, '|');
  Json entries = Json::array();
  // Takes the parts in pairs. The test on i + 1 skips a last part without a partner, such as an
  // empty one after the closing bar: "a|A|b|B|" gives two entries.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string label = parts[i + 1];
    size_t mark = label.find(": *");
    bool marked = mark != std::string::npos;
    // Removes the star and leaves the colon and blank: in "Films: *Night" the mark is at 5, so the
    // character at 7 goes and "Films: Night" remains. The mark itself is reported in "marked".
    if (marked) label.erase(mark + 2, 1);
    entries.push_back({{"id", parts[i]}, {"label", label}, {"marked", marked}});
  }
  return {{"page", page}, {"mode", modeName}, {"profiles", entries}};
}

}  // namespace

// The second field has to be true for each operation that ends in Saved. It makes the operation
// run under the settings lock and makes Invoke check for the other edition's stored settings
// first; with false, a save would happen without either.
void AddApplianceOperations(std::vector<Operation>* ops) {
  ops->push_back({"categories", false, Categories});
  ops->push_back({"create-category", true, CreateCategory});
  ops->push_back({"rename-category", true, RenameCategory});
  ops->push_back({"delete-category", true, DeleteCategory});
  ops->push_back({"create-tarn-profile", true, CreateProfile});
  ops->push_back({"rename-tarn-profile", true, RenameProfile});
  ops->push_back({"delete-tarn-profile", true, DeleteProfile});
  ops->push_back({"activate-tarn-profile", true, ActivateProfile});
  ops->push_back({"add-page", true, AddPage});
  ops->push_back({"delete-page", true, DeletePage});
  ops->push_back({"inherit", true, Inherit});
  ops->push_back({"is-inherited", false, IsInherited});
  ops->push_back({"is-profiled", false, IsProfiled});
  ops->push_back({"store-temporary", true, StoreTemporary});
  ops->push_back({"clear-temporary", true, ClearTemporary});
  ops->push_back({"page-profiles", false, PageProfiles});
}

}  // namespace orlcli
