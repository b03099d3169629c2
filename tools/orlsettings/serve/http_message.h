// HTTP/1.1 requests and responses as the editor's server reads and writes them: one
// request per connection, bodies by Content-Length only, every size bounded.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "server_socket.h"

namespace orlcli {

struct HttpRequest {
  std::string method;                          // "GET", "POST", ...
  std::string path;                            // percent-decoded, without the query
  std::map<std::string, std::string> query;    // decoded query parameters
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  // A header's value, empty when absent.
  std::string Header(const std::string& lowerCaseName) const;
};

struct HttpResponse {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// Limits of what a request may bring.
constexpr size_t kMaxHeaderBytes = 32 * 1024;
constexpr size_t kMaxBodyBytes = 64u << 20;

// Reads one request from the connection. Returns 0 with *request filled; -1 when the
// peer closed or went silent before a whole request arrived (nothing to answer); or the
// HTTP status to answer a request that cannot be taken (400 malformed, 411 no length,
// 413 too large, 431 header too large, 501 a transfer coding other than none).
int ReadRequest(Connection& connection, HttpRequest* request);

// The bytes of a response, with Content-Length and "Connection: close".
std::string SerializeResponse(const HttpResponse& response);

// %XX and (in queries) "+" decoded; false for a broken escape.
bool PercentDecode(const std::string& text, bool plusIsSpace, std::string* out);

}  // namespace orlcli
