// Walking the tree through the enumeration exports, depth first.
#pragma once

#include <string>
#include <vector>

#include "../library.h"
#include "../value_format.h"

namespace orlcli {

constexpr int kMaxWalkDepth = 64;

// Calls visit(folderPath, childFolders, values) for the folder at path (the empty path
// is the root) and every folder below it, parents before children.
template <typename Visit>
void WalkTree(orlHandle h, const std::string& path, Visit&& visit, int depth = 0) {
  if (depth > kMaxWalkDepth) return;
  std::vector<Entry> folders = ChildFolders(h, path).value_or(std::vector<Entry>{});
  std::vector<Entry> values = ChildValues(h, path).value_or(std::vector<Entry>{});
  visit(path, folders, values);
  for (const Entry& f : folders) WalkTree(h, JoinPath(path, f.id), visit, depth + 1);
}

// The full paths of every value at or below a folder, of the known kinds.
inline std::vector<std::string> ValuePathsBelow(orlHandle h, const std::string& path) {
  std::vector<std::string> out;
  WalkTree(h, path, [&](const std::string& folder, const std::vector<Entry>&, const std::vector<Entry>& values) {
    for (const Entry& v : values) {
      if (v.kind == "string" || v.kind == "integer" || v.kind == "boolean" || v.kind == "binary") {
        out.push_back(JoinPath(folder, v.id));
      }
    }
  });
  return out;
}

}  // namespace orlcli
