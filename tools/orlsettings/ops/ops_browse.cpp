// Operations that look through the tree: list, tree, find, diff.
#include <cctype>
#include <map>

#include "../value_format.h"
#include "descriptions.h"
#include "ops.h"
#include "path_hints.h"
#include "tree_walk.h"
#include "value_info.h"

namespace orlcli {

namespace {

// Deepest level at which TreeOf still opens subfolders. It takes the limit of the shared tree
// walk, so tree stops by the same constant.
constexpr int kMaxDepth = kMaxWalkDepth;

Json EntryJson(const Entry& e) { return {{"id", e.id}, {"name", e.name}, {"kind", e.kind}}; }

// The id and kind of the folder at path (the root for the empty path), which give the
// keys of its values' descriptions.
struct FolderKey {
  std::string id, kind;
};
FolderKey KeyOfFolder(orlHandle h, const std::string& path) {
  if (path.empty()) return {"root", "folder"};
  return {FolderText(h, path, ORL_FOLDER_ID), FolderText(h, path, ORL_FOLDER_KIND)};
}

Json ValueEntryJson(orlHandle h, const std::string& folder, const FolderKey& key, const Entry& v) {
  Json j = EntryJson(v);
  if (auto read = ReadValueOfKind(h, JoinPath(folder, v.id), v.kind)) j["value"] = ValueJson(*read);
  j["description"] = DescriptionForKey(DescriptionKey(key.id, key.kind, v.id));
  return j;
}

// A folder's children; the empty path is the root.
void RequireFolder(orlHandle h, const std::string& path, std::vector<Entry>* folders, std::vector<Entry>* values) {
  auto f = ChildFolders(h, path);
  if (!f) NoFolder(h, path);
  *folders = *f;
  *values = ChildValues(h, path).value_or(std::vector<Entry>{});
}

Json TreeOf(orlHandle h, const std::string& path, const FolderKey& key, int depth) {
  std::vector<Entry> folders, values;
  if (depth == 0) {
    RequireFolder(h, path, &folders, &values);
  } else {
    folders = ChildFolders(h, path).value_or(std::vector<Entry>{});
    values = ChildValues(h, path).value_or(std::vector<Entry>{});
  }
  Json fs = Json::array(), vs = Json::array();
  for (const Entry& f : folders) {
    Json j = EntryJson(f);
    if (depth < kMaxDepth) {
      Json sub = TreeOf(h, JoinPath(path, f.id), {f.id, f.kind}, depth + 1);
      j["folders"] = std::move(sub["folders"]);
      j["values"] = std::move(sub["values"]);
    }
    fs.push_back(std::move(j));
  }
  for (const Entry& v : values) vs.push_back(ValueEntryJson(h, path, key, v));
  return {{"folders", std::move(fs)}, {"values", std::move(vs)}};
}

Json List(Session& s, const Json& args) {
  const std::string path = ArgText(args, "path");
  orlHandle h = s.handle();
  std::vector<Entry> folders, values;
  RequireFolder(h, path, &folders, &values);
  Json doc = {{"path", path}, {"folders", Json::array()}, {"values", Json::array()}};
  for (const Entry& f : folders) doc["folders"].push_back(EntryJson(f));
  FolderKey key = KeyOfFolder(h, path);
  for (const Entry& v : values) doc["values"].push_back(ValueEntryJson(h, path, key, v));
  return doc;
}

Json Tree(Session& s, const Json& args) {
  const std::string path = ArgText(args, "path");
  orlHandle h = s.handle();
  Json doc = TreeOf(h, path, KeyOfFolder(h, path), 0);
  doc["path"] = path;
  return doc;
}

// Glob matching without regard to case (ASCII): * any run, ? one character, [...] a
// set of characters (ranges with -, ! or ^ negates).
bool Glob(const char* p, const char* t) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which bytes of non-ASCII text can be where char is signed.
  auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  for (; *p; ++p, ++t) {
    if (*p == '*') {
      while (*p == '*') ++p;
      if (!*p) return true;
      // Tries the rest of the pattern at each remaining position. For "*b" against "ab", "b" fails
      // at "ab" and then matches at "b". An empty remainder needs no try, since what follows the
      // star takes at least one character.
      for (; *t; ++t) {
        if (Glob(p, t)) return true;
      }
      return false;
    }
    if (!*t) return false;
    if (*p == '?') continue;
    if (*p == '[') {
      const char* q = p + 1;
      bool negate = *q == '!' || *q == '^';
      if (negate) ++q;
      bool hit = false;
      // A "]" in first place is a member of the set, not its end: "[]a]" matches "]" or "a".
      for (bool first = true; *q && (first || *q != ']'); ++q, first = false) {
        // A "-" just before the closing "]" is an ordinary character. In "[a-c]" the range takes q
        // from "a" to "c", and the loop's own step then reaches "]".
        if (q[1] == '-' && q[2] && q[2] != ']') {
          hit = hit || (lower(*t) >= lower(q[0]) && lower(*t) <= lower(q[2]));
          q += 2;
        } else {
          hit = hit || lower(*q) == lower(*t);
        }
      }
      // A set that is never closed matches nothing. Otherwise the character passes when it was
      // found in a plain set, or not found in a negated one.
      if (*q != ']' || hit == negate) return false;
      // Leaves p on the "]", so that the loop's step moves past the set and past the one character
      // it matched.
      p = q;
      continue;
    }
    if (lower(*p) != lower(*t)) return false;
  }
  return !*t;
}

// Ids and names matched by a glob; with "descriptions", also values whose description
// holds every word of the pattern.
Json Find(Session& s, const Json& args) {
  std::string pattern = NeedText(args, "pattern");
  if (pattern.empty()) BadUsage("find needs a pattern.");
  const std::string words = pattern;
  const bool inDescriptions = ArgBool(args, "descriptions");
  // A pattern without wildcards matches anywhere in an id or name.
  if (pattern.find_first_of("*?[") == std::string::npos) pattern = "*" + pattern + "*";
  const std::string below = ArgText(args, "path");
  orlHandle h = s.handle();
  if (!below.empty() && !ChildFolders(h, below)) NoFolder(h, below);
  Json hits = Json::array();
  // The kinds of the folders met so far, by path, for the keys of their values.
  std::map<std::string, FolderKey> keys = {{below, KeyOfFolder(h, below)}};
  WalkTree(h, below, [&](const std::string& folder, const std::vector<Entry>& folders, const std::vector<Entry>& values) {
    const FolderKey& key = keys[folder];
    for (const Entry& f : folders) {
      keys[JoinPath(folder, f.id)] = {f.id, f.kind};
      if (Glob(pattern.c_str(), f.id.c_str()) || Glob(pattern.c_str(), f.name.c_str())) {
        hits.push_back({{"path", JoinPath(folder, f.id)}, {"entry", "folder"}, {"name", f.name}, {"kind", f.kind}});
      }
    }
    for (const Entry& v : values) {
      std::string description = DescriptionForKey(DescriptionKey(key.id, key.kind, v.id));
      bool hit = Glob(pattern.c_str(), v.id.c_str()) || Glob(pattern.c_str(), v.name.c_str()) ||
                 (inDescriptions && HasEveryWord(description, words));
      if (hit) {
        hits.push_back({{"path", JoinPath(folder, v.id)}, {"entry", "value"}, {"name", v.name}, {"kind", v.kind},
                        {"description", description}});
      }
    }
  });
  // Like grep, a search that finds nothing fails (exit 1 on the command line).
  bool none = hits.empty();
  return {{"pattern", ArgText(args, "pattern")}, {"matches", std::move(hits)}, {"failed", none}};
}

// Every value that differs from what a new settings file holds.
Json Diff(Session& s, const Json& args) {
  if (args.contains("revision") && !args["revision"].is_null()) return DiffRevision(s, args);
  const std::string below = ArgText(args, "path");
  orlHandle h = s.handle();
  if (!below.empty() && !ChildFolders(h, below)) NoFolder(h, below);
  Json changed = Json::array();
  WalkTree(h, below, [&](const std::string& folder, const std::vector<Entry>&, const std::vector<Entry>& values) {
    for (const Entry& v : values) {
      std::string path = JoinPath(folder, v.id);
      std::string current = ValueField(h, path, ORL_VALUE_CURRENT);
      // What a new settings file holds, not the catalogue's default field (they differ
      // for the key shortcuts a new file comes with).
      std::string factory = FactoryValueText(h, path);
      // The value the path resolves to must be this one (not one of another kind).
      if (ValueField(h, path, ORL_VALUE_KIND) != v.kind || current == factory || IsSelectionState(h, path)) continue;
      Json entry = {{"path", path}, {"kind", v.kind}, {"value", TypedJson(v.kind, current)},
                    {"default", TypedJson(v.kind, factory)}};
      std::string catalogue = ValueField(h, path, ORL_VALUE_DEFAULT);
      if (catalogue != factory) entry["catalogueDefault"] = TypedJson(v.kind, catalogue);
      changed.push_back(std::move(entry));
    }
  });
  return {{"path", below}, {"changed", changed}};
}

// The reference of every value the settings hold, for docs/SETTINGS.md: one section per
// folder, each value with its kind, range, factory value and description. Folders made
// at run time are shown by their kind ("<display>", "<identification>", "<profile
// group>", "<profile>"); pages inside profile groups are shown at their own place, and a
// folder met twice is shown once. "missing" lists the keys of values without a
// description (the result then fails).
Json Reference(Session& s, const Json&) {
  orlHandle h = s.handle();
  std::map<std::string, std::string> shownAs = {{"", ""}};  // folder path -> shown path
  std::map<std::string, FolderKey> keys = {{"", KeyOfFolder(h, "")}};
  std::map<std::string, size_t> sectionOf;
  Json sections = Json::array();
  std::vector<std::string> missing;
  WalkTree(h, "", [&](const std::string& folder, const std::vector<Entry>& folders, const std::vector<Entry>& values) {
    const std::string parentShown = shownAs[folder];
    for (const Entry& f : folders) {
      std::string path = JoinPath(folder, f.id);
      keys[path] = {f.id, f.kind};
      std::string shown = f.kind == "device" ? JoinPath(parentShown, "<display>")
                          : f.kind == "id"   ? JoinPath(parentShown, "<identification>")
                                             : JoinPath(parentShown, f.id);
      // A group's and a profile's own values are the same wherever the group stands;
      // the pages inside them belong to the place the group stands in.
      if (f.kind == "profileRoot" || f.kind == "profile") shown = parentShown;
      shownAs[path] = shown;
    }
    if (values.empty()) return;
    const FolderKey& key = keys[folder];
    std::string shown = key.kind == "profileRoot" ? "<profile group>" : key.kind == "profile" ? "<profile>" : shownAs[folder];
    auto [at, fresh] = sectionOf.emplace(shown, sections.size());
    if (fresh) {
      sections.push_back({{"path", shown}, {"name", folder.empty() ? "" : FolderText(h, folder, ORL_FOLDER_NAME)},
                          {"values", Json::array()}});
    }
    Json& list = sections[at->second]["values"];
    for (const Entry& v : values) {
      bool known = false;
      for (const Json& e : list) known = known || e["id"] == v.id;
      if (known) continue;
      std::string path = JoinPath(folder, v.id);
      std::string k = DescriptionKey(key.id, key.kind, v.id);
      std::string description = DescriptionForKey(k);
      if (description.empty()) missing.push_back(k);
      std::string factory = FactoryValueText(h, path), catalogue = ValueField(h, path, ORL_VALUE_DEFAULT);
      Json e = {{"id", v.id}, {"name", v.name}, {"kind", v.kind}, {"range", ValueField(h, path, ORL_VALUE_RANGE)},
                {"default", TypedJson(v.kind, factory)}, {"description", description}};
      if (catalogue != factory) e["catalogueDefault"] = TypedJson(v.kind, catalogue);
      list.push_back(std::move(e));
    }
  });
  bool none = missing.empty();
  return {{"edition", s.Appliance() ? "appliance" : "renderer"}, {"sections", std::move(sections)},
          {"missing", missing}, {"failed", !none}};
}

}  // namespace

void AddBrowseOperations(std::vector<Operation>* ops) {
  ops->push_back({"reference", false, Reference});
  ops->push_back({"list", false, List});
  ops->push_back({"tree", false, Tree});
  ops->push_back({"find", false, Find});
  ops->push_back({"diff", false, Diff});
}

}  // namespace orlcli
