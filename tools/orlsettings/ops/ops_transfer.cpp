// Operations on the whole settings: export and import as a settings blob, dump and load
// of every value as JSON.
#include "../file_io.h"
#include "../value_format.h"
#include "ops.h"
#include "tree_walk.h"
#include "value_info.h"
#include "value_write.h"

namespace orlcli {

namespace {

constexpr int kMaxProblemsShown = 3;

// The explicit length 8 keeps the zero bytes of the literal. Without it the string would end after
// five characters, and the comparison with eight bytes of the file could not succeed. Only the
// size and the start are tested here; orlSettings_Import judges the rest.
bool LooksLikeSettingsBlob(const Bytes& b) { return b.size() >= 16 && b.compare(0, 8, std::string("ocfg\x01\0\0\0", 8)) == 0; }

Json Export(Session& s, const Json& args) {
  const std::string file = NeedText(args, "file");
  Bytes blob = ExportBlob(s.handle());
  // Checked before the write, so an empty export does not replace an existing file.
  if (blob.empty()) Refuse("The library handed out no settings to export.");
  WriteFileWhole(file, blob);
  return {{"file", file}, {"bytes", blob.size()}, {"revision", s.Revision()}};
}

Json Import(Session& s, const Json& args) {
  const std::string file = NeedText(args, "file");
  Bytes blob = ReadFileBounded(file, kMaxSettingsBlob, "a settings blob");
  if (!LooksLikeSettingsBlob(blob)) Refuse(Quote(file) + " is not a settings blob.");
  orlHandle h = s.handle();
  if (!orlSettings_Import(h, blob.data(), static_cast<int32_t>(blob.size()))) {
    Refuse("The settings in " + Quote(file) + " are damaged and were not imported.");
  }
  RequireSaved(s);
  return {{"file", file}, {"revision", s.Revision()}};
}

Json Dump(Session& s, const Json& args) {
  const std::string below = ArgText(args, "path");
  orlHandle h = s.handle();
  // The empty path stands for the root and skips the test, so a dump without "path" covers the
  // whole tree.
  if (!below.empty() && !ChildFolders(h, below)) Refuse("No folder " + Quote(below) + " exists.");
  Json values = Json::array();
  for (const std::string& path : ValuePathsBelow(h, below)) {
    std::string kind = ValueField(h, path, ORL_VALUE_KIND);
    // The kind goes along with the value so that Load can notice a path that now holds another
    // kind.
    values.push_back({{"path", path}, {"kind", kind}, {"value", TypedJson(kind, ValueField(h, path, ORL_VALUE_CURRENT))}});
  }
  return {{"edition", s.Appliance() ? "appliance" : "renderer"}, {"revision", s.Revision()}, {"values", values}};
}

// Applies a dump: every entry is checked and written inside one update; the update is
// saved only when every entry was accepted, so a load applies all or nothing.
Json Load(Session& s, const Json& args) {
  auto doc = args.find("document");
  if (doc == args.end() || !doc->is_object() || !doc->contains("values") || !(*doc)["values"].is_array()) {
    Refuse("The dump to load is a JSON object with a list \"values\" of {\"path\", \"value\"} entries, as dump writes it.");
  }
  orlHandle h = s.handle();
  std::vector<std::string> problems;
  struct Write {
    std::string path;
    ValueRead value;
  };
  std::vector<Write> writes;
  for (const Json& e : (*doc)["values"]) {
    if (!e.is_object() || !e.contains("path") || !e["path"].is_string() || !e.contains("value")) {
      problems.push_back("an entry is not {\"path\", \"value\"}");
      continue;
    }
    const std::string path = e["path"];
    std::string kind = ValueField(h, path, ORL_VALUE_KIND), text, problem;
    if (kind.empty()) {
      problems.push_back("no value " + Quote(path) + " exists");
      continue;
    }
    if (e.contains("kind") && e["kind"] != kind) {
      problems.push_back(Quote(path) + " holds a value of the kind " + kind + ", not " + e["kind"].dump());
      continue;
    }
    ValueRead v;
    if (!JsonValueText(e["value"], &text) || !ParseValueText(path, kind, text, &v, &problem)) {
      problems.push_back(problem.empty() ? Quote(path) + " cannot take " + e["value"].dump() : problem);
      continue;
    }
    // Values that already hold what the dump says are left alone, so loading the dump
    // of unchanged settings changes nothing.
    if (ValueText(v) == ValueField(h, path, ORL_VALUE_CURRENT)) continue;
    writes.push_back({path, v});
  }
  auto refuse = [&problems] {
    std::string shown;
    for (size_t i = 0; i < problems.size() && i < kMaxProblemsShown; ++i) shown += (i ? "; " : "") + problems[i];
    if (problems.size() > kMaxProblemsShown) shown += "; and " + std::to_string(problems.size() - kMaxProblemsShown) + " more";
    Refuse("Nothing was loaded, " + std::to_string(problems.size()) + (problems.size() == 1 ? " entry" : " entries") +
           " would not apply: " + shown + ".");
  };
  // A dump refused by the checks has touched nothing, so the settings stay loaded.
  if (!problems.empty()) refuse();
  orlSettings_BeginUpdate(h);
  for (const Write& w : writes) {
    if (!WriteValue(h, w.path, w.value)) {
      problems.push_back("the library refused " + Quote(ValueText(w.value)) + " for " + Quote(w.path) +
                         " (outside its range)");
    }
  }
  if (!problems.empty()) {
    s.Discard();  // the update is never ended: nothing of it is stored
    refuse();
  }
  bool saved = orlSettings_EndUpdate(h) != 0;
  if (saved) RequireSaved(s);
  return {{"changed", writes.size()}, {"revision", s.Revision()}};
}

}  // namespace

void AddTransferOperations(std::vector<Operation>* ops) {
  ops->push_back({"export", false, Export});
  ops->push_back({"import", true, Import});
  ops->push_back({"dump", false, Dump});
  ops->push_back({"load", true, Load});
}

}  // namespace orlcli
