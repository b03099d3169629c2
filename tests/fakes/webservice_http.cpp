/*
 * Answers HTTP/1.1 requests on a loopback socket with whatever a handler returns, so a test can
 * script a server. Start binds a port chosen by the system and launches a thread running Serve,
 * which accepts connections one after another and passes them to ServeConnection. There
 * ReadRequest fills an HttpRequest through the buffering Reader, the handler turns it into an
 * HttpResponse, and SendAll writes that out whole, trickled or chunked. Stop raises the atomic
 * stopping_, which the accept and body loops poll, and joins the thread. The byte counts in sent_
 * are shared with callers under sentLock_.
 */
#include "tests/fakes/webservice_http.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
using SocketLength = int;
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
using SocketLength = socklen_t;
#endif

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace orl::fakes {

namespace {

#ifdef _WIN32
using Socket = SOCKET;
constexpr Socket kNoSocket = INVALID_SOCKET;
constexpr int kSendFlags = 0;
void CloseSocket(Socket s) { closesocket(s); }
void NetworkStartup() {
  // The static initialiser runs WSAStartup once per process, even when several servers start at
  // the same time.
  static bool started = [] {
    WSADATA d;
    return WSAStartup(MAKEWORD(2, 2), &d) == 0;
  }();
  (void)started;
}
#else
using Socket = int;
constexpr Socket kNoSocket = -1;
// A client that went away ends a send with an error, never with SIGPIPE.
constexpr int kSendFlags = MSG_NOSIGNAL;
void CloseSocket(Socket s) { close(s); }
void NetworkStartup() {}
#endif

// A stalled client must not hold the server (and the test) for ever, neither by
// sending nothing nor by reading nothing.
void SetTimeouts(Socket s, int seconds) {
#ifdef _WIN32
  // Windows takes the timeout as a DWORD of milliseconds (10 seconds become 10000), POSIX as a
  // timeval.
  DWORD ms = DWORD(seconds) * 1000;
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof(ms));
  setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&ms), sizeof(ms));
#else
  timeval tv{seconds, 0};
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
  setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
#endif
}

// Loops because send may accept just part of the data. counted grows after each successful send,
// so bytes that left before a failure stay counted.
bool SendAll(Socket s, const std::string& data, uint64_t* counted = nullptr) {
  size_t sent = 0;
  while (sent < data.size()) {
    int n = send(s, data.data() + sent, int(data.size() - sent), kSendFlags);
    if (n <= 0) return false;
    sent += size_t(n);
    if (counted) *counted += uint64_t(n);
  }
  return true;
}

// Buffered reading from a connection.
class Reader {
 public:
  explicit Reader(Socket s) : s_(s) {}
  // Reads until buffer holds at least n bytes.
  bool Fill(size_t n) {
    char chunk[16384];
    // One recv may bring more than n bytes; the surplus stays in buffer_ for the next Line or
    // Take, so headers and body may arrive in one packet.
    while (buffer_.size() < n) {
      int got = recv(s_, chunk, sizeof(chunk), 0);
      if (got <= 0) return false;
      buffer_.append(chunk, size_t(got));
    }
    return true;
  }
  // A line ending in CRLF (without it); false when none arrives within limit bytes.
  bool Line(std::string* line, size_t limit = 65536) {
    for (;;) {
      size_t p = buffer_.find("\r\n");
      if (p != std::string::npos) {
        *line = buffer_.substr(0, p);
        buffer_.erase(0, p + 2);
        return true;
      }
      // Asking for one byte more than is held waits for any new data, then the search for CRLF
      // runs again.
      if (buffer_.size() > limit || !Fill(buffer_.size() + 1)) return false;
    }
  }
  // Appends to out instead of replacing it, which lets ReadRequest collect a chunked body piece by
  // piece.
  bool Take(size_t n, std::string* out) {
    if (!Fill(n)) return false;
    out->append(buffer_, 0, n);
    buffer_.erase(0, n);
    return true;
  }

 private:
  Socket s_;
  std::string buffer_;
};

std::string Lower(std::string s) {
  // The cast matters: tolower is undefined for negative values, which a plain char above 0x7F may
  // be.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    default: return "Status";
  }
}

bool ReadRequest(Reader* r, Socket s, HttpRequest* req) {
  std::string line;
  if (!r->Line(&line)) return false;
  // The target lies between the first and the last space: in "GET /a HTTP/1.1" a is 3 and b is 6,
  // giving "/a". With a single space a equals b and the request is refused.
  size_t a = line.find(' '), b = line.rfind(' ');
  if (a == std::string::npos || b == a) return false;
  req->method = line.substr(0, a);
  req->target = line.substr(a + 1, b - a - 1);
  for (;;) {
    if (!r->Line(&line)) return false;
    if (line.empty()) break;
    size_t colon = line.find(':');
    if (colon == std::string::npos) return false;
    // Lower-case names make Header lookups independent of the client's spelling; a repeated header
    // keeps its last value.
    req->headers[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
  }
  // Must come before the body is read: a client that sent this header may hold its body back until
  // the interim answer arrives.
  if (Lower(req->Header("expect")) == "100-continue" && !SendAll(s, "HTTP/1.1 100 Continue\r\n\r\n")) return false;
  if (Lower(req->Header("transfer-encoding")).find("chunked") != std::string::npos) {
    for (;;) {
      if (!r->Line(&line)) return false;
      // Chunk sizes are hexadecimal, and strtoul stops at the first other character, so "1a;x=y"
      // gives 26.
      size_t size = std::strtoul(line.c_str(), nullptr, 16);
      if (size == 0) {
        // Skips trailer lines up to the empty line that closes the chunked body.
        while (r->Line(&line) && !line.empty()) {
        }
        return true;
      }
      // The Line call consumes the CRLF after the chunk's data; otherwise it would be read as the
      // next size line.
      if (!r->Take(size, &req->body) || !r->Line(&line)) return false;
    }
  }
  std::string length = req->Header("content-length");
  if (!length.empty()) return r->Take(std::strtoul(length.c_str(), nullptr, 10), &req->body);
  return true;
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {}

LoopbackHttpServer::~LoopbackHttpServer() { Stop(); }

bool LoopbackHttpServer::Start() {
  NetworkStartup();
  Socket s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == kNoSocket) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname below then reads back which one it was.
  addr.sin_port = 0;
  SocketLength len = sizeof(addr);
  if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(s, 16) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    CloseSocket(s);
    return false;
  }
  listener_ = intptr_t(s);
  port_ = ntohs(addr.sin_port);
  // Cleared before the thread exists, so a server that was stopped can be started again without
  // Serve leaving at once.
  stopping_ = false;
  thread_ = std::thread([this] { Serve(); });
  return true;
}

void LoopbackHttpServer::Stop() {
  // Makes a second Stop, or the destructor after an explicit Stop, do nothing.
  if (!thread_.joinable()) return;
  stopping_ = true;
  Socket s = Socket(listener_);
  // Wakes the blocked accept: shutdown on POSIX, closing on Windows.
#ifdef _WIN32
  CloseSocket(s);
#else
  shutdown(s, SHUT_RDWR);
#endif
  // On POSIX the descriptor is closed after the join, so its number cannot be reused by another
  // socket while Serve might still accept on it.
  thread_.join();
#ifndef _WIN32
  CloseSocket(s);
#endif
  listener_ = -1;
}

uint64_t LoopbackHttpServer::BodyBytesSent(const std::string& target) const {
  std::lock_guard<std::mutex> hold(sentLock_);
  auto it = sent_.find(target);
  return it == sent_.end() ? 0 : it->second;
}

void LoopbackHttpServer::Serve() {
  while (!stopping_) {
    Socket c = accept(Socket(listener_), nullptr, nullptr);
    if (c == kNoSocket) {
      if (stopping_) return;
      continue;
    }
    ServeConnection(intptr_t(c));
    CloseSocket(c);
  }
}

void LoopbackHttpServer::ServeConnection(intptr_t socket) {
  Socket s = Socket(socket);
  // The limit applies to a single recv or send, not to the whole exchange, so a slow but steady
  // client is still served.
  SetTimeouts(s, 10);
  Reader reader(s);
  HttpRequest req;
  HttpResponse res;
  if (!ReadRequest(&reader, s, &req)) {
    res.status = 400;
  } else {
    res = handler_(req);
  }
  std::string head = "HTTP/1.1 " + std::to_string(res.status) + " " + Reason(res.status) + "\r\n";
  head += res.chunked ? std::string("Transfer-Encoding: chunked\r\n")
                      : "Content-Length: " + std::to_string(res.body.size()) + "\r\n";
  head += "Connection: close\r\n";
  for (const auto& [name, value] : res.headers) head += name + ": " + value + "\r\n";
  head += "\r\n";
  uint64_t bodyBytes = 0;
  if (req.method == "HEAD") {
    // A HEAD answer carries the same headers as the full one, including the body's Content-Length,
    // but no body.
    SendAll(s, head);
  } else if (res.chunked) {
    bool sent = SendAll(s, head);
    // Without trickling the whole body is one chunk; with 10 bytes and a step of 4 the chunks hold
    // 4, 4 and 2.
    size_t step = res.trickleBytes ? res.trickleBytes : res.body.size();
    do {
      for (size_t at = 0; sent && at < res.body.size() && !stopping_; at += step) {
        if (res.trickleBytes) std::this_thread::sleep_for(std::chrono::milliseconds(res.trickleMs));
        std::string piece = res.body.substr(at, step);
        char size[24];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        sent = SendAll(s, size + piece + "\r\n", &bodyBytes);
      }
    } while (sent && res.endless && !res.body.empty() && !stopping_);
    // The zero chunk marks a complete body, so it is left out when the server stops midway and the
    // client can tell the answer was cut short.
    if (sent && !stopping_) SendAll(s, "0\r\n\r\n");
  } else if (res.trickleBytes == 0) {
    if (SendAll(s, head)) SendAll(s, res.body, &bodyBytes);
  } else {
    bool sent = SendAll(s, head);
    for (size_t at = 0; sent && at < res.body.size() && !stopping_; at += res.trickleBytes) {
      std::this_thread::sleep_for(std::chrono::milliseconds(res.trickleMs));
      sent = SendAll(s, res.body.substr(at, res.trickleBytes), &bodyBytes);
    }
  }
  {
    // Recorded before the sending side is shut down, so a client that has read to the end of the
    // stream finds its answer counted.
    std::lock_guard<std::mutex> hold(sentLock_);
    sent_[req.target] += bodyBytes;
  }
#ifdef _WIN32
  shutdown(s, SD_SEND);
#else
  shutdown(s, SHUT_WR);
#endif
}

}  // namespace orl::fakes
