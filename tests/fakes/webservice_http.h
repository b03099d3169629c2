// A minimal HTTP/1.1 server on 127.0.0.1 for the web service stand-in: one request per
// connection ("Connection: close"), bodies (of requests and answers) by Content-Length or
// chunked, and the interim
// "100 Continue" for clients that wait for it. Requests are served one at a time on the
// server's own thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace orl::fakes {

struct HttpRequest {
  std::string method;
  std::string target;                          // as sent, e.g. "/tarnDb/getAssist.php"
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::string Header(const std::string& lowerName) const {
    auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
  }
};

struct HttpResponse {
  int status = 200;
  std::map<std::string, std::string> headers;
  std::string body;
  // Non-zero: the body goes out trickleBytes at a time, trickleMs of real time apart (a
  // slow server), until it is sent, the client is gone or the server stops.
  size_t trickleBytes = 0;
  unsigned trickleMs = 0;
  // The body goes out chunked, without a Content-Length; endless: the body again and
  // again, one chunk each time, until the client is gone or the server stops.
  bool chunked = false;
  bool endless = false;
};

class LoopbackHttpServer {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;
  explicit LoopbackHttpServer(Handler handler);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // Listens on a free port of 127.0.0.1 and starts serving. False when no socket could
  // be bound.
  bool Start();
  // Stops serving and waits for the server's thread.
  void Stop();
  uint16_t port() const { return port_; }
  // How many bytes of answer bodies to requests for target ("/tarnUpdate/x.dat") the
  // server has sent, counted once each answer has ended.
  uint64_t BodyBytesSent(const std::string& target) const;

 private:
  void Serve();
  void ServeConnection(intptr_t socket);

  Handler handler_;
  intptr_t listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  mutable std::mutex sentLock_;
  std::map<std::string, uint64_t> sent_;
};

}  // namespace orl::fakes
