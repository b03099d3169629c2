// The "name=value" configuration files beside the library (online services,
// projectors): lines of an 8-bit or UTF-8 text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace orl {

// The longest configuration file (and key file it names) that is read: a real one holds
// a few hundred bytes; a longer one, or an endless device named in its place, is ignored.
inline constexpr size_t kMaxConfigFile = size_t(64) << 10;

struct IniEntry {
  std::string section;  // the text between "[" and "]" of the last section line, trimmed
  std::string name;     // lower case (names are read without regard to case)
  std::string value;    // the rest of the line after the first "=", blanks around it removed
};

// Every "name=value" line in order. Empty lines, lines beginning with ";" or "#", and
// lines without "=" are skipped; "\r\n" line ends are read as "\n".
std::vector<IniEntry> ReadIniText(const std::string& text);

}  // namespace orl
