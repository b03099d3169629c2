/*
 * Reduces each of two URLs to a lower-case scheme, a host and a numeric port, and compares the
 * three. Parse does the splitting and refuses whatever it cannot read, so a malformed URL matches
 * nothing, not even itself.
 */
#include "platform/url_origin.h"

#include <cstdint>

namespace orl {

namespace {

struct Origin {
  std::string scheme, host;
  uint32_t port = 0;
};

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool Parse(const std::string& url, Origin* out) {
  size_t colon = url.find("://");
  if (colon == std::string::npos) return false;
  out->scheme = Lower(url.substr(0, colon));
  if (out->scheme == "http") out->port = 80;
  else if (out->scheme == "https") out->port = 443;
  else return false;
  // The authority ends at the first slash, question mark or hash; the text after it plays no part.
  size_t start = colon + 3;
  size_t end = url.find_first_of("/?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  size_t at = authority.rfind('@');
  if (at != std::string::npos) authority.erase(0, at + 1);
  std::string port;
  // An IPv6 host holds colons itself, so the port is sought only behind the closing bracket, and
  // the brackets stay in host.
  if (!authority.empty() && authority[0] == '[') {
    size_t close = authority.find(']');
    if (close == std::string::npos) return false;
    out->host = Lower(authority.substr(0, close + 1));
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') return false;
      port = authority.substr(close + 2);
    }
  } else {
    size_t p = authority.find(':');
    out->host = Lower(authority.substr(0, p));
    if (p != std::string::npos) port = authority.substr(p + 1);
  }
  if (out->host.empty()) return false;
  if (!port.empty()) {
    // Five digits at most keep n far from overflow.
    if (port.size() > 5) return false;
    uint32_t n = 0;
    for (char c : port) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + uint32_t(c - '0');
    }
    if (n == 0 || n > 65535) return false;
    out->port = n;
  }
  return true;
}

}  // namespace

bool SameOrigin(const std::string& a, const std::string& b) {
  Origin x, y;
  return Parse(a, &x) && Parse(b, &y) && x.scheme == y.scheme && x.host == y.host && x.port == y.port;
}

}  // namespace orl
