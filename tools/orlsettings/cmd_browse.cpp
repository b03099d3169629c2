// tree and list: what a folder holds, through the enumeration exports. The root itself
// has no path the library accepts, so its own children are taken from the exported
// settings.
#include "cli_context.h"
#include "output.h"
#include "value_format.h"

namespace orlcli {

namespace {

constexpr int kMaxDepth = 64;

struct Listing {
  std::vector<Entry> folders, values;
};

// A folder's children; the empty path is the root.
Listing ListFolder(Context& ctx, const std::string& path) {
  Listing l;
  if (path.empty()) {
    SettingsRecord record = ctx.Record();
    for (const auto& f : record.root->folders) l.folders.push_back({Cp1252ToUtf8(f->id), U16ToUtf8(f->name), f->kind});
    for (const auto& v : record.root->values) l.values.push_back({Cp1252ToUtf8(v.id), Cp1252ToUtf8(v.name), v.kind});
    return l;
  }
  auto folders = ListFolders(ctx.Open().handle(), path);
  if (!folders) Refuse("No folder " + Quote(path) + " exists.");
  l.folders = *folders;
  l.values = ListValues(ctx.Open().handle(), path).value_or(std::vector<Entry>{});
  return l;
}

std::string FolderLine(const Entry& f) {
  std::string line = f.id + "\\";
  if (f.name != f.id) line += "  " + Quote(f.name);
  if (f.kind != "folder") line += "  [" + f.kind + "]";
  return line;
}

std::string ValueLine(orlHandle h, const std::string& folder, const Entry& v) {
  auto read = ReadValueOfKind(h, JoinPath(folder, v.id), v.kind);
  std::string line = v.id + " (" + v.kind + ")";
  if (read) line += " = " + ValueSummary(*read);
  if (v.name != v.id) line += "  # " + v.name;
  return line;
}

nlohmann::json ValueEntryJson(orlHandle h, const std::string& folder, const Entry& v) {
  nlohmann::json j = {{"id", v.id}, {"name", v.name}, {"kind", v.kind}};
  if (auto read = ReadValueOfKind(h, JoinPath(folder, v.id), v.kind)) j["value"] = ValueJson(*read);
  return j;
}

void PrintTree(Context& ctx, const std::string& path, const Listing& l, int depth, nlohmann::json* out) {
  orlHandle h = ctx.Open().handle();
  std::string indent(static_cast<size_t>(depth) * 2, ' ');
  nlohmann::json folders = nlohmann::json::array(), values = nlohmann::json::array();
  for (const Entry& f : l.folders) {
    std::string child = JoinPath(path, f.id);
    nlohmann::json j = {{"id", f.id}, {"name", f.name}, {"kind", f.kind}};
    if (!ctx.json) PrintLine(indent + FolderLine(f));
    if (depth < kMaxDepth) {
      Listing sub;
      if (auto fs = ListFolders(h, child)) sub.folders = *fs;
      if (auto vs = ListValues(h, child)) sub.values = *vs;
      PrintTree(ctx, child, sub, depth + 1, &j);
    }
    folders.push_back(std::move(j));
  }
  for (const Entry& v : l.values) {
    if (ctx.json) {
      values.push_back(ValueEntryJson(h, path, v));
    } else {
      PrintLine(indent + ValueLine(h, path, v));
    }
  }
  (*out)["folders"] = std::move(folders);
  (*out)["values"] = std::move(values);
}

int RunTree(Context& ctx, const std::string& path) {
  Listing l = ListFolder(ctx, path);
  nlohmann::json doc = {{"path", path}};
  PrintTree(ctx, path, l, 0, &doc);
  if (ctx.json) PrintJson(doc);
  return kSuccess;
}

int RunList(Context& ctx, const std::string& path) {
  Listing l = ListFolder(ctx, path);
  orlHandle h = ctx.Open().handle();
  if (ctx.json) {
    nlohmann::json doc = {{"path", path}, {"folders", nlohmann::json::array()}, {"values", nlohmann::json::array()}};
    for (const Entry& f : l.folders) doc["folders"].push_back({{"id", f.id}, {"name", f.name}, {"kind", f.kind}});
    for (const Entry& v : l.values) doc["values"].push_back(ValueEntryJson(h, path, v));
    PrintJson(doc);
    return kSuccess;
  }
  for (const Entry& f : l.folders) PrintLine(FolderLine(f));
  for (const Entry& v : l.values) PrintLine(ValueLine(h, path, v));
  return kSuccess;
}

}  // namespace

void AddBrowseCommands(CLI::App& app, Context& ctx) {
  static std::string treePath, listPath;
  CLI::App* tree = AddCommand(app, ctx, "tree", "show a folder and everything below it (the whole tree without PATH)");
  tree->add_option("PATH", treePath, "folder path, e.g. processing\\deinterlacing");
  tree->callback([&ctx] { ctx.run = [&ctx] { return RunTree(ctx, treePath); }; });

  CLI::App* list = AddCommand(app, ctx, "list", "show the folders and values of one folder, with their kinds");
  list->add_option("PATH", listPath, "folder path (the top level without PATH)");
  list->callback([&ctx] { ctx.run = [&ctx] { return RunList(ctx, listPath); }; });
}

}  // namespace orlcli
