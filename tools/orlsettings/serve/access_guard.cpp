/*
 * Decides whether a request may reach the server, from its Host, Origin, Sec-Fetch-Site and token
 * texts. CheckPlace judges where the request comes from, and Check adds the token comparison after
 * it. The one-time code is separate state that changes when redeemed, so a mutex covers it; the
 * token, port and listen address stay constant and are read without a lock.
 */
#include "access_guard.h"

#include <cctype>
#include <utility>

namespace orlcli {

namespace {

std::string Lower(std::string text) {
  // The cast matters: tolower is undefined for negative char values, which bytes above 127 can be.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Splits "name:port" (or "[v6]:port") into its name and port text.
void SplitHost(const std::string& host, std::string* name, std::string* port) {
  size_t colon = host.rfind(':');
  size_t bracket = host.rfind(']');
  // A colon inside brackets belongs to the address: "[::1]:8080" splits into "[::1]" and "8080",
  // while "[::1]" alone keeps its colons and gets an empty port.
  if (colon == std::string::npos || (bracket != std::string::npos && colon < bracket)) {
    *name = host;
    port->clear();
    return;
  }
  *name = host.substr(0, colon);
  *port = host.substr(colon + 1);
}

bool IsIpv4Literal(const std::string& name) {
  int parts = 0, digits = 0;
  for (char c : name) {
    if (c == '.') {
      if (digits == 0) return false;
      ++parts;
      digits = 0;
    } else if (c >= '0' && c <= '9') {
      if (++digits > 3) return false;
    } else {
      return false;
    }
  }
  return parts == 3 && digits > 0;
}

bool IsIpv6Literal(const std::string& name) {
  // The shortest form accepted is "[::]", four characters.
  if (name.size() < 4 || name.front() != '[' || name.back() != ']') return false;
  for (size_t i = 1; i + 1 < name.size(); ++i) {
    char c = name[i];
    if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
  }
  return true;
}

bool IsWildcard(const std::string& address) { return address == "0.0.0.0" || address == "::" || address == "[::]"; }

}  // namespace

bool SameSecret(const std::string& a, const std::string& b) {
  // Refusing empty texts keeps a missing header from matching an empty secret.
  if (a.size() != b.size() || a.empty()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

AccessGuard::AccessGuard(std::string token, std::string code, int port, std::string listenAddress)
    : token_(std::move(token)), port_(port), listen_(Lower(std::move(listenAddress))), code_(std::move(code)) {}

bool AccessGuard::HostAllowed(const std::string& host) const {
  std::string name, port;
  SplitHost(Lower(host), &name, &port);
  // A Host without a port has an empty port text and is refused here.
  if (port != std::to_string(port_)) return false;
  if (name == "127.0.0.1" || name == "localhost" || name == "[::1]") return true;
  // Listening beyond loopback, the server is reached by the machine's address. Names
  // other than "localhost" are refused: a rebinding attacker can only bring names.
  if (IsWildcard(listen_)) return IsIpv4Literal(name) || IsIpv6Literal(name);
  // A Host header writes IPv6 addresses in brackets, so a listen address of "fe80::1" is compared
  // as "[fe80::1]".
  std::string listen = listen_;
  if (listen.find(':') != std::string::npos && listen.front() != '[') listen = "[" + listen + "]";
  return name == listen;
}

// Comparison and replacement share one lock; of two requests bringing the same code at once, the
// second finds it already replaced.
bool AccessGuard::RedeemCode(const std::string& presented, std::string replacement) {
  std::lock_guard<std::mutex> hold(codeLock_);
  if (!SameSecret(presented, code_)) return false;
  code_ = std::move(replacement);
  return true;
}

// Returns a copy, since a reference would be read after the lock is released.
std::string AccessGuard::code() const {
  std::lock_guard<std::mutex> hold(codeLock_);
  return code_;
}

Verdict AccessGuard::CheckPlace(const RequestFacts& request) const {
  if (!HostAllowed(request.host)) return Verdict::kForeignHost;
  // A browser names the page that sent a request; only the server's own page may.
  if (!request.origin.empty() && Lower(request.origin) != "http://" + Lower(request.host)) return Verdict::kCrossSite;
  std::string site = Lower(request.fetchSite);
  // An absent header, "same-origin" and "none" (an address the user opened directly) pass.
  if (site == "cross-site" || site == "same-site") return Verdict::kCrossSite;
  return Verdict::kAllowed;
}

// The place is checked first, so even the right token does not admit a request from a foreign host
// or page.
Verdict AccessGuard::Check(const RequestFacts& request) const {
  Verdict place = CheckPlace(request);
  if (place != Verdict::kAllowed) return place;
  return SameSecret(request.tokenHeader, token_) ? Verdict::kAllowed : Verdict::kNoToken;
}

}  // namespace orlcli
