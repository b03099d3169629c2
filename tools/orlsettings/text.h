// Texts of the command-line host: the library speaks UTF-16 (orlChar), the console
// and the command line UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orlSettings.h"

namespace orlcli {

using Text = std::basic_string<orlChar>;
using Bytes = std::string;

// UTF-8 to UTF-16; invalid bytes become U+FFFD.
Text FromUtf8(const std::string& utf8);
// UTF-16 to UTF-8; unpaired surrogates become U+FFFD, so the result is always valid UTF-8.
std::string ToUtf8(const orlChar* text, size_t length);
inline std::string ToUtf8(const Text& t) { return ToUtf8(t.data(), t.size()); }
// The same for the UTF-16 texts read from a settings record.
std::string U16ToUtf8(const std::u16string& t);

// 8-bit texts of the settings records are Windows-1252; this widens them to UTF-8.
std::string Cp1252ToUtf8(const std::string& text);
// UTF-8 to Windows-1252 for the 8-bit names the library takes (property names);
// false when a character has no Windows-1252 form.
bool Utf8ToCp1252(const std::string& utf8, std::string* out);

// Lower-case hexadecimal of bytes, and back (blanks allowed between pairs); false for
// anything but pairs of hexadecimal digits.
std::string ToHex(const Bytes& bytes);
bool FromHex(const std::string& hex, Bytes* out);

// The pieces of text between separators; empty pieces are kept ("a||b" gives three).
std::vector<std::string> Split(const std::string& text, char separator);

// Comparison the way the library matches ids and names: A to Z and the Latin-1 letters
// folded, everything else exact.
bool SameName(const std::u16string& a, const std::u16string& b);

}  // namespace orlcli
