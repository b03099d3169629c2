// TCP client connections over Windows Sockets.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <chrono>
#include <mutex>

#include "platform/win32/win32_env.h"

namespace orl {

namespace {

// Waits up to timeoutMs until s is readable (read) or writable (!read). Failure of a
// pending connect shows in the exception set, which ends the wait as well.
bool WaitFor(SOCKET s, bool read, uint32_t timeoutMs) {
  fd_set set, failed;
  FD_ZERO(&set);
  FD_ZERO(&failed);
  FD_SET(s, &set);
  FD_SET(s, &failed);
  timeval tv;
  tv.tv_sec = static_cast<long>(timeoutMs / 1000);
  tv.tv_usec = static_cast<long>((timeoutMs % 1000) * 1000);
  int r = select(0, read ? &set : nullptr, read ? nullptr : &set, read ? nullptr : &failed, &tv);
  return r > 0;
}

bool SetNonBlocking(SOCKET s, bool on) {
  u_long mode = on ? 1 : 0;
  return ioctlsocket(s, FIONBIO, &mode) == 0;
}

class WinTcpConnection final : public TcpConnection {
 public:
  explicit WinTcpConnection(SOCKET s) : s_(s) {}
  ~WinTcpConnection() override { closesocket(s_); }

  bool Send(const Bytes& data) override {
    size_t done = 0;
    while (done < data.size()) {
      size_t chunk = data.size() - done;
      if (chunk > 0x7FFFFFFF) chunk = 0x7FFFFFFF;
      int n = send(s_, data.data() + done, static_cast<int>(chunk), 0);
      if (n == SOCKET_ERROR || n == 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  bool Receive(Bytes* out, size_t maxBytes, uint32_t timeoutMs) override {
    if (maxBytes == 0 || !WaitFor(s_, true, timeoutMs)) return false;
    char buf[4096];
    int want = static_cast<int>(maxBytes < sizeof buf ? maxBytes : sizeof buf);
    int n = recv(s_, buf, want, 0);
    if (n == SOCKET_ERROR || n <= 0) return false;
    out->append(buf, static_cast<size_t>(n));
    return true;
  }

 private:
  SOCKET s_;
};

}  // namespace

bool StartSockets() {
  static std::once_flag once;
  static bool started = false;
  std::call_once(once, [] {
    WSADATA data;
    started = WSAStartup(0x0201, &data) == 0;
  });
  return started;
}

std::unique_ptr<TcpConnection> Win32Env::TcpConnect(const std::string& ipv4, uint16_t port, uint32_t timeoutMs) {
  if (!StartSockets()) return nullptr;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  // inet_pton accepts only the four-part dotted-decimal form (inet_addr would also take
  // "10.1", octal and hexadecimal parts).
  if (inet_pton(AF_INET, ipv4.c_str(), &addr.sin_addr) != 1) return nullptr;
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return nullptr;
  bool ok = SetNonBlocking(s, true);
  if (ok && connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == SOCKET_ERROR) {
    ok = WSAGetLastError() == WSAEWOULDBLOCK && WaitFor(s, false, timeoutMs);
    // A refused connection ends the wait too; its error tells it apart.
    int err = 0;
    int len = sizeof err;
    ok = ok && getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&err), &len) == 0 && err == 0;
  }
  ok = ok && SetNonBlocking(s, false);
  if (!ok) {
    closesocket(s);
    return nullptr;
  }
  return std::make_unique<WinTcpConnection>(s);
}

}  // namespace orl
