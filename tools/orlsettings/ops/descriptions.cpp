/*
 * Finds the description of a settings value in a text table built into the program. The table is
 * parsed on first use into exact and prefix keys and then kept. A lookup by path takes the value's
 * canonical path, builds a key from its folder's id or kind and the value id, and tries exact keys
 * before prefixes. Keys are lower-cased on both sides. A separate word test matches search words
 * against a text.
 */
#include "descriptions.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "value_info.h"

namespace orlcli::reference_data {
extern const unsigned char descriptions_txt[];
extern const std::size_t descriptions_txt_size;
}  // namespace orlcli::reference_data

namespace orlcli {

namespace {

// Changes A to Z only, so the bytes of UTF-8 characters stay intact and the locale has no say.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return s;
}

// Dropping \r as well lets a table with CRLF line ends parse like one with LF.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

struct Table {
  std::map<std::string, std::string> exact;                    // lower-case key -> text
  std::vector<std::pair<std::string, std::string>> prefixes;   // "key*" without the star
};

// Lines "KEY = TEXT"; blank lines and lines starting with # are left out. A line that
// starts with blanks goes on with the text of the line before it.
const Table& Descriptions() {
  static const Table table = [] {
    Table t;
    std::string all(reinterpret_cast<const char*>(reference_data::descriptions_txt), reference_data::descriptions_txt_size);
    // Points to the text a continuation line extends. Growing the vector can move its texts, but
    // last is set anew after each insertion, and map entries do not move.
    std::string* last = nullptr;
    for (size_t start = 0; start < all.size();) {
      size_t end = all.find('\n', start);
      if (end == std::string::npos) end = all.size();
      std::string line = all.substr(start, end - start);
      start = end + 1;
      std::string trimmed = Trim(line);
      if (trimmed.empty() || trimmed[0] == '#') continue;
      // Looks at the raw line, as trimmed has lost its leading blanks.
      if ((line[0] == ' ' || line[0] == '\t') && last) {
        *last += " " + trimmed;
        continue;
      }
      // Splits at the first " = ", so the text may contain another one.
      size_t eq = line.find(" = ");
      if (eq == std::string::npos) continue;
      std::string key = Lower(Trim(line.substr(0, eq)));
      std::string text = Trim(line.substr(eq + 3));
      if (!key.empty() && key.back() == '*') {
        t.prefixes.emplace_back(key.substr(0, key.size() - 1), text);
        last = &t.prefixes.back().second;
      } else {
        // A repeated exact key takes the text of its later line.
        last = &(t.exact[key] = text);
      }
    }
    // The longest prefix is the most specific one.
    std::stable_sort(t.prefixes.begin(), t.prefixes.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    return t;
  }();
  return table;
}

}  // namespace

// Profile groups, profiles and identification folders get a fixed name by kind, so one table entry
// serves them all: kind "profile" and value "x" give "<profile>\x".
std::string DescriptionKey(const std::string& folderId, const std::string& folderKind, const std::string& valueId) {
  std::string folder = folderId;
  if (folderKind == "profileRoot") folder = "<profile group>";
  if (folderKind == "profile") folder = "<profile>";
  if (folderKind == "id") folder = "<identification>";
  return folder + "\\" + valueId;
}

std::string DescriptionForKey(const std::string& key) {
  const Table& t = Descriptions();
  std::string k = Lower(key);
  auto it = t.exact.find(k);
  if (it != t.exact.end()) return it->second;
  // Longest prefixes come first, so for "abc" the entry "ab*" wins over "a*".
  for (const auto& [prefix, text] : t.prefixes) {
    if (k.compare(0, prefix.size(), prefix) == 0) return text;
  }
  return {};
}

std::string DescriptionAt(orlHandle h, const std::string& path) {
  std::string canonical = ValueField(h, path, ORL_VALUE_PATH);
  if (canonical.empty()) return {};
  // For a\b\c the folder is a\b and the id c. Without a backslash the value sits in the root,
  // whose key begins with "root".
  size_t cut = canonical.rfind('\\');
  std::string folder = cut == std::string::npos ? std::string() : canonical.substr(0, cut);
  std::string id = cut == std::string::npos ? canonical : canonical.substr(cut + 1);
  std::string folderId = folder.empty() ? "root" : FolderText(h, folder, ORL_FOLDER_ID);
  std::string folderKind = folder.empty() ? "folder" : FolderText(h, folder, ORL_FOLDER_KIND);
  return DescriptionForKey(DescriptionKey(folderId, folderKind, id));
}

// Words match as parts of words and in any order: "lev deb" finds "debandLevel". Words that are
// empty or only blanks match nothing.
bool HasEveryWord(const std::string& text, const std::string& words) {
  std::string hay = Lower(text);
  std::string w = Lower(words);
  bool any = false;
  for (size_t start = 0; start < w.size();) {
    size_t end = w.find_first_of(" \t", start);
    if (end == std::string::npos) end = w.size();
    // Skips the empty pieces that repeated blanks leave.
    if (end > start) {
      any = true;
      if (hay.find(w.substr(start, end - start)) == std::string::npos) return false;
    }
    start = end + 1;
  }
  return any;
}

}  // namespace orlcli
