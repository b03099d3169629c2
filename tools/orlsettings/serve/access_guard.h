// Who may use the editor's server: only the page's own script presenting this run's
// session token in the X-Orl-Token header, and only through a host name that belongs to
// the server itself, so that neither another web site (cross-site requests) nor a name
// re-pointed at this machine (DNS rebinding) reaches the settings. No cookie and no
// address carries the token: browsers send a loopback cookie to every port of the
// machine, and addresses show up in other processes' command lines and in histories.
// The printed address carries a one-time code instead, which the page exchanges once
// for the token.
#pragma once

#include <mutex>
#include <string>

namespace orlcli {

// A request as far as the guard needs it; all texts as they arrived.
struct RequestFacts {
  std::string method;       // "GET", "POST", ...
  std::string host;         // the Host header
  std::string origin;       // the Origin header, empty when absent
  std::string fetchSite;    // the Sec-Fetch-Site header, empty when absent
  std::string tokenHeader;  // the X-Orl-Token header, empty when absent
};

enum class Verdict {
  kAllowed,
  kForeignHost,    // the Host header names no address of this server
  kCrossSite,      // another origin sent the request
  kNoToken,        // no token header, or a wrong one
};

class AccessGuard {
 public:
  // token: this run's secret; code: the first one-time code; port: the port the server
  // listens on; listenAddress: the address given to --listen ("127.0.0.1" by default).
  AccessGuard(std::string token, std::string code, int port, std::string listenAddress);

  // Where the request comes from: kAllowed when its Host names this server and no other
  // page sent it. Enough for the page itself, which holds nothing secret.
  Verdict CheckPlace(const RequestFacts& request) const;
  // CheckPlace, and the session token in the header: what /api/ needs.
  Verdict Check(const RequestFacts& request) const;

  // Takes the one-time code: true when presented is the current code, which then gives
  // way to replacement (so each code opens one session, never a second). False, and
  // nothing changes, for any other text. Safe for concurrent use.
  bool RedeemCode(const std::string& presented, std::string replacement);
  std::string code() const;
  const std::string& token() const { return token_; }

 private:
  bool HostAllowed(const std::string& host) const;

  const std::string token_;
  const int port_;
  const std::string listen_;
  mutable std::mutex codeLock_;
  std::string code_;
};

// Compares two texts in time that does not depend on where they differ; false when
// either is empty.
bool SameSecret(const std::string& a, const std::string& b);

}  // namespace orlcli
