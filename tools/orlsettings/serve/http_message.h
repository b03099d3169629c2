// HTTP/1.1 requests and responses as the editor's server reads and writes them: one
// request per connection, bodies by Content-Length only, every size and every wait
// bounded. A request is read in two steps, its head and then its body, so that the
// server judges who sent it before it takes a single byte of a body.
#pragma once

#include <chrono>
#include <functional>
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
  size_t contentLength = 0;                    // what the head announced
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

// The most a head may hold, and the most any body may announce.
constexpr size_t kMaxHeaderBytes = 32 * 1024;
constexpr size_t kMaxBodyBytes = 64u << 20;

// What the reader returns besides 0 (done) and an HTTP status to answer.
constexpr int kReadSilent = -1;     // the peer closed or failed, or the deadline passed
                                    // before any byte: nothing to answer
constexpr int kReadCancelled = -2;  // the server asked the reader to stop

using Clock = std::chrono::steady_clock;

class RequestReader {
 public:
  // cancelled, when given, is asked while the reader waits (at least every 50 ms); once
  // it answers true the reads end with kReadCancelled.
  explicit RequestReader(Connection& connection, std::function<bool()> cancelled = nullptr);

  // Reads the request line and the header fields, by deadline at the latest, at most
  // maxHeadBytes of them. Returns 0 with method, path, query, headers and contentLength
  // filled; kReadSilent; kReadCancelled; or the status to answer a request that cannot
  // be taken: 400 malformed (a header name with a space before its colon among them),
  // 408 the head did not arrive in time, 411 a POST or PUT without a length, 413 a
  // length beyond kMaxBodyBytes, 431 a head too large, 501 a transfer coding.
  int ReadHead(HttpRequest* request, Clock::time_point deadline, size_t maxHeadBytes = kMaxHeaderBytes);
  // After ReadHead: reads the body it announced, by deadline at the latest. Returns 0
  // with request->body filled; 413 (nothing read) when the length exceeds maxBodyBytes;
  // 408 when the body did not arrive in time; kReadSilent when the peer closed or
  // failed first; kReadCancelled.
  int ReadBody(HttpRequest* request, Clock::time_point deadline, size_t maxBodyBytes);

 private:
  // Receives more bytes into data_. Returns >0 bytes, or kReadSilent / kReadCancelled /
  // 408 (deadline).
  long More(Clock::time_point deadline);

  Connection& connection_;
  std::function<bool()> cancelled_;
  std::string data_;  // received and not yet taken
};

// The bytes of a response, with Content-Length and "Connection: close".
std::string SerializeResponse(const HttpResponse& response);

// %XX and (in queries) "+" decoded; false for a broken escape.
bool PercentDecode(const std::string& text, bool plusIsSpace, std::string* out);

}  // namespace orlcli
