// The editor server's sockets on Windows (Winsock).
#include <winsock2.h>
#include <ws2tcpip.h>

#include "../serve/server_socket.h"

namespace orlcli {

namespace {

bool StartWinsock() {
  // The static initializer runs once, even with several threads, and its result, failure included,
  // is kept for later calls.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

// Owns the accepted socket and closes it on destruction.
class WinConnection : public Connection {
 public:
  explicit WinConnection(SOCKET s) : s_(s) {}
  ~WinConnection() override { closesocket(s_); }
  long Receive(char* buffer, size_t size) override {
    // recv takes an int, so a larger buffer is offered only up to 1 GiB. Callers get 0 when the
    // peer has closed and -1 on an error or timeout.
    int want = size > 1u << 30 ? 1 << 30 : static_cast<int>(size);
    int got = recv(s_, buffer, want, 0);
    return got == SOCKET_ERROR ? -1 : got;
  }
  bool SendAll(const std::string& bytes) override {
    size_t sent = 0;
    while (sent < bytes.size()) {
      size_t left = bytes.size() - sent;
      // send may take only part of the bytes, so the loop resumes after those already accepted.
      // When false is returned, some may already have gone out.
      int n = send(s_, bytes.data() + sent, left > 1u << 30 ? 1 << 30 : static_cast<int>(left), 0);
      if (n == SOCKET_ERROR || n == 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

 private:
  SOCKET s_;
};

class WinListenSocket : public ListenSocket {
 public:
  WinListenSocket(SOCKET s, int port) : s_(s), port_(port) {}
  ~WinListenSocket() override { closesocket(s_); }
  int port() const override { return port_; }
  std::unique_ptr<Connection> Accept(int timeoutSeconds) override {
    for (;;) {
      SOCKET s = accept(s_, nullptr, nullptr);
      if (s == INVALID_SOCKET) {
        int e = WSAGetLastError();
        // A client that drops before it is accepted must not end the server, so waiting goes on.
        if (e == WSAECONNRESET || e == WSAEINTR || e == WSAEMFILE) continue;
        return nullptr;
      }
      // Winsock takes these timeouts in milliseconds: 30 seconds become 30000, and 0 means no
      // limit. They bound each single receive or send on the new connection, not the wait for a
      // client.
      DWORD ms = static_cast<DWORD>(timeoutSeconds) * 1000;
      setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
      setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
      return std::make_unique<WinConnection>(s);
    }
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
  // Numeric addresses only, so no name lookup takes place; "localhost" is the one name let
  // through.
  hints.ai_flags = AI_PASSIVE | (address == "localhost" ? 0 : AI_NUMERICHOST);
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  if (getaddrinfo(address.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
    *error = "\"" + address + "\" is not an address to listen on (give a numeric one, such as 127.0.0.1).";
    return nullptr;
  }
  // One name can give several addresses, such as IPv6 and IPv4 for "localhost". The first that can
  // be bound and listened on wins, and only that one is served.
  for (addrinfo* a = found; a; a = a->ai_next) {
    SOCKET s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (s == INVALID_SOCKET) continue;
    // No other program may take over the port while the editor holds it.
    BOOL on = TRUE;
    // Has to be set before bind to take effect.
    setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on);
    // Keeps child processes from inheriting the socket, which would hold the port after this one
    // closes it.
    SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
    if (bind(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0 && listen(s, 64) == 0) {
      sockaddr_storage bound{};
      int length = sizeof bound;
      // With port 0 the system picks a free port, so the real number is read back. It comes in
      // network byte order, hence ntohs.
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
