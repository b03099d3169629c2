// The editor server's sockets on Windows (Winsock).
#include <winsock2.h>
#include <ws2tcpip.h>

#include "../serve/server_socket.h"

namespace orlcli {

namespace {

// The static is initialised once, even with several threads calling, and its result is kept: after
// a failed start, later calls return false without trying again.
bool StartWinsock() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

// Whether the socket has something to read (or a connection to accept) within waitMs:
// 1 yes, 0 not in time, -1 the socket failed.
int Readable(SOCKET s, int waitMs) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  // Splits the wait into seconds and microseconds: 1500 ms becomes 1 s and 500000 µs.
  timeval tv{waitMs / 1000, (waitMs % 1000) * 1000};
  int ready = select(0, &set, nullptr, nullptr, &tv);
  // Winsock ignores the first argument of select, so 0 is fine here.
  return ready == SOCKET_ERROR ? -1 : ready > 0 ? 1 : 0;
}

class WinConnection : public Connection {
 public:
  explicit WinConnection(SOCKET s) : s_(s) {}
  ~WinConnection() override { closesocket(s_); }
  // Waits first, so recv is called only when there is data, an end or an error to report. A result
  // of 0 is the peer's orderly end of sending, distinct from the timeout code.
  long Receive(char* buffer, size_t size, int waitMs) override {
    int ready = Readable(s_, waitMs);
    if (ready <= 0) return ready < 0 ? kReceiveFailed : kReceiveTimedOut;
    // recv takes an int length, so a request above 1 GiB is cut to that; the caller gets a shorter
    // read.
    int want = size > 1u << 30 ? 1 << 30 : static_cast<int>(size);
    int got = recv(s_, buffer, want, 0);
    return got == SOCKET_ERROR ? kReceiveFailed : got;
  }
  // send may take only part of the bytes, so the loop continues from where it stopped. The send
  // timeout set in Accept makes a stalled client end in false, by which time some bytes may
  // already have gone out.
  bool SendAll(const std::string& bytes) override {
    size_t sent = 0;
    while (sent < bytes.size()) {
      size_t left = bytes.size() - sent;
      int n = send(s_, bytes.data() + sent, left > 1u << 30 ? 1 << 30 : static_cast<int>(left), 0);
      if (n == SOCKET_ERROR || n == 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }
  // Closes only the sending half: the peer sees the end of the answer, while Receive can still
  // read what it sends.
  void EndSending() override { shutdown(s_, SD_SEND); }

 private:
  SOCKET s_;
};

class WinListenSocket : public ListenSocket {
 public:
  WinListenSocket(SOCKET s, int port) : s_(s), port_(port) {}
  ~WinListenSocket() override { closesocket(s_); }
  int port() const override { return port_; }
  AcceptResult Accept(int waitMs, int sendTimeoutMs, std::unique_ptr<Connection>* connection) override {
    int ready = Readable(s_, waitMs);
    if (ready <= 0) return ready < 0 ? AcceptResult::kFailed : AcceptResult::kNone;
    SOCKET s = accept(s_, nullptr, nullptr);
    if (s == INVALID_SOCKET) {
      // Only a broken listening socket ends the server; anything else concerns the one
      // client, or a moment's shortage (with a short pause against spinning).
      int e = WSAGetLastError();
      if (e == WSAENOTSOCK || e == WSAEINVAL || e == WSAEFAULT || e == WSAEOPNOTSUPP || e == WSANOTINITIALISED) {
        return AcceptResult::kFailed;
      }
      if (e == WSAEMFILE || e == WSAENOBUFS) Sleep(10);
      return AcceptResult::kNone;
    }
    // Keeps child processes from inheriting the handle, which would hold the connection open after
    // this side closes it.
    SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
    // Windows expects this timeout as a DWORD in milliseconds, not as a timeval.
    DWORD ms = static_cast<DWORD>(sendTimeoutMs);
    setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
    *connection = std::make_unique<WinConnection>(s);
    return AcceptResult::kConnection;
  }

 private:
  SOCKET s_;
  int port_;
};

}  // namespace

std::unique_ptr<ListenSocket> Listen(const std::string& address, int port, std::string* error) {
  if (!StartWinsock()) {
    *error = "The system's sockets could not be started.";
    return nullptr;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // AI_NUMERICHOST rules out name lookups, so "localhost" is the only name accepted.
  hints.ai_flags = AI_PASSIVE | (address == "localhost" ? 0 : AI_NUMERICHOST);
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  if (getaddrinfo(address.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
    *error = "\"" + address + "\" is not an address to listen on (give a numeric one, such as 127.0.0.1).";
    return nullptr;
  }
  // One name can yield several addresses, such as IPv6 and IPv4 for localhost. The first that can
  // be bound and listened on is used, and the others are not served.
  for (addrinfo* a = found; a; a = a->ai_next) {
    SOCKET s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (s == INVALID_SOCKET) continue;
    // No other program may take over the port while the editor holds it.
    BOOL on = TRUE;
    // Has to be set before bind to take effect.
    setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on);
    SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
    if (bind(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0 && listen(s, 128) == 0) {
      sockaddr_storage bound{};
      int length = sizeof bound;
      // Reads the port back from the socket, because a requested port of 0 is replaced by a free
      // one at bind.
      getsockname(s, reinterpret_cast<sockaddr*>(&bound), &length);
      int actual = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                                : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
      freeaddrinfo(found);
      return std::make_unique<WinListenSocket>(s, actual);
    }
    closesocket(s);
  }
  freeaddrinfo(found);
  *error = "Could not listen on " + address + " port " + service + " (is the port taken?).";
  return nullptr;
}

}  // namespace orlcli
