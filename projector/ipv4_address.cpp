// Strict dotted-decimal IPv4 parsing, so that no other address form ever connects.
#include "projector/ipv4_address.h"

namespace orl {

bool ParseDottedIpv4(const std::string& text, std::string* canonical) {
  std::string out;
  size_t pos = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (pos >= text.size() || text[pos] != '.') return false;
      ++pos;
    }
    int value = 0;
    size_t digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      // Stopping at three digits keeps value at 999 or below.
      if (++digits > 3) return false;
      value = value * 10 + (text[pos] - '0');
      ++pos;
    }
    if (digits == 0 || value > 255) return false;
    if (part > 0) out += '.';
    out += std::to_string(value);
  }
  if (pos != text.size()) return false;
  if (canonical) *canonical = out;
  return true;
}

}  // namespace orl
