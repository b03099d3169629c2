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

// RFC 3986, section 5.2.4.
std::string RemoveDotSegments(std::string in) {
  std::string out;
  while (!in.empty()) {
    if (in.rfind("../", 0) == 0) in.erase(0, 3);
    else if (in.rfind("./", 0) == 0 || in.rfind("/./", 0) == 0) in.erase(0, 2);
    else if (in == "/.") in = "/";
    else if (in.rfind("/../", 0) == 0 || in == "/..") {
      in = "/" + in.substr(in == "/.." ? 3 : 4);
      size_t last = out.rfind('/');
      out.erase(last == std::string::npos ? 0 : last);
    } else if (in == "." || in == "..") in.clear();
    else {
      size_t next = in.find('/', 1);
      out += in.substr(0, next);
      in.erase(0, next == std::string::npos ? in.size() : next);
    }
  }
  return out;
}

bool HasScheme(const std::string& s) {
  size_t colon = s.find(':');
  if (colon == 0 || colon == std::string::npos || s.find_first_of("/?#") < colon) return false;
  for (size_t i = 0; i < colon; ++i) {
    char c = s[i];
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) return false;
  }
  return true;
}

}  // namespace

std::string ResolveUrl(const std::string& base, const std::string& reference) {
  size_t colon = base.find("://");
  if (colon == std::string::npos || !HasScheme(base)) return {};
  if (HasScheme(reference)) return reference;
  const std::string scheme = base.substr(0, colon + 1);  // "http:"
  if (reference.rfind("//", 0) == 0) return scheme + reference;
  size_t pathStart = base.find_first_of("/?#", colon + 3);
  if (pathStart == std::string::npos) pathStart = base.size();
  const std::string origin = base.substr(0, pathStart);  // "http://host:port"
  std::string rest = base.substr(pathStart);
  const std::string withoutFragment = base.substr(0, base.find('#'));
  if (reference.empty()) return withoutFragment;
  if (reference[0] == '#') return withoutFragment + reference;
  std::string basePath = rest.substr(0, rest.find_first_of("?#"));
  if (reference[0] == '?') return origin + basePath + reference;
  size_t split = reference.find_first_of("?#");
  std::string refPath = reference.substr(0, split);
  std::string refTail = split == std::string::npos ? std::string() : reference.substr(split);
  if (refPath[0] != '/') {
    size_t slash = basePath.rfind('/');
    refPath = (slash == std::string::npos ? std::string("/") : basePath.substr(0, slash + 1)) + refPath;
  }
  return origin + RemoveDotSegments(refPath) + refTail;
}

bool SameOrigin(const std::string& a, const std::string& b) {
  Origin x, y;
  return Parse(a, &x) && Parse(b, &y) && x.scheme == y.scheme && x.host == y.host && x.port == y.port;
}

}  // namespace orl
