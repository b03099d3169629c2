/*
 * Splits INI text into a flat list of section, key and value in file order, keeping duplicates and
 * lower-casing only the keys.
 */
#include "platform/ini_text.h"

#include <cctype>

namespace orl {

namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::vector<IniEntry> ReadIniText(const std::string& text) {
  std::vector<IniEntry> entries;
  std::string section;
  size_t p = 0;
  while (p < text.size()) {
    size_t e = text.find('\n', p);
    std::string line = Trim(text.substr(p, e == std::string::npos ? std::string::npos : e - p));
    p = e == std::string::npos ? text.size() : e + 1;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      // Without a closing bracket the rest of the line is the name.
      section = Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // The first '=' splits the line, so "Path = a=b" gives key "path" and value "a=b". Entries
    // before any header have an empty section.
    entries.push_back({section, Lower(Trim(line.substr(0, eq))), Trim(line.substr(eq + 1))});
  }
  return entries;
}

}  // namespace orl
