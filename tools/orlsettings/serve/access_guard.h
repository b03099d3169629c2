// Who may use the editor's server: only a browser (or script) that presents this run's
// access token, and only through a host name that belongs to the server itself, so
// that neither another web site (cross-site requests) nor a name re-pointed at this
// machine (DNS rebinding) reaches the settings.
#pragma once

#include <string>

namespace orlcli {

// A request as far as the guard needs it; all texts as they arrived.
struct RequestFacts {
  std::string method;       // "GET", "POST", ...
  std::string host;         // the Host header
  std::string origin;       // the Origin header, empty when absent
  std::string fetchSite;    // the Sec-Fetch-Site header, empty when absent
  std::string cookie;       // the Cookie header, empty when absent
  std::string tokenHeader;  // the X-Orl-Token header (scripts), empty when absent
  std::string tokenQuery;   // the token query parameter of the first visit, empty when absent
};

enum class Verdict {
  kAllowed,
  kForeignHost,    // the Host header names no address of this server
  kCrossSite,      // another origin sent the request
  kNoToken,        // no token, or a wrong one
};

class AccessGuard {
 public:
  // token: this run's secret; port: the port the server listens on; listenAddress:
  // the address given to --listen ("127.0.0.1" by default).
  AccessGuard(std::string token, int port, std::string listenAddress);

  Verdict Check(const RequestFacts& request) const;
  // Whether the query token of a first visit is the right one (then the page sets the
  // cookie and sends the browser on to the address without it).
  bool QueryTokenMatches(const RequestFacts& request) const;

  // The cookie's name (one per port, so two servers on one machine keep theirs apart)
  // and the Set-Cookie header of a first visit.
  std::string CookieName() const;
  std::string SetCookieHeader() const;
  const std::string& token() const { return token_; }

 private:
  bool HostAllowed(const std::string& host) const;
  bool TokenPresented(const RequestFacts& request) const;

  std::string token_;
  int port_;
  std::string listen_;
};

// Compares two texts in time that does not depend on where they differ.
bool SameSecret(const std::string& a, const std::string& b);

// The value of one cookie in a Cookie header; empty when it is not there.
std::string CookieValue(const std::string& header, const std::string& name);

}  // namespace orlcli
