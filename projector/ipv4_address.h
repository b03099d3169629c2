// Dotted-decimal IPv4 addresses as the device settings hold them ("192.168.1.20").
#pragma once

#include <string>

namespace orl {

// Reads text as exactly four decimal numbers 0..255 separated by dots, each of one to
// three digits, with nothing before, between or after them. On success stores the
// canonical form (no leading zeros) in *canonical and returns true; any other text
// (host names, hexadecimal or octal forms, fewer parts, blanks) gives false.
bool ParseDottedIpv4(const std::string& text, std::string* canonical);

}  // namespace orl
