// TCP client connections over BSD sockets.
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "platform/posix/posix_env.h"

namespace orl {

namespace {

// Waits for events on fd for up to timeoutMs, continuing after signals.
// True when one of the wanted events (or an error or hang-up) arrived in time.
bool WaitFor(int fd, short events, uint32_t timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left < 0) left = 0;
    pollfd p{fd, events, 0};
    int r = poll(&p, 1, static_cast<int>(left));
    if (r > 0) return true;
    if (r == 0) return false;
    if (errno != EINTR) return false;
  }
}

bool SetNonBlocking(int fd, bool on) {
  int flags = fcntl(fd, F_GETFL, 0);
  if (flags < 0) return false;
  flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  return fcntl(fd, F_SETFL, flags) == 0;
}

class PosixTcpConnection final : public TcpConnection {
 public:
  explicit PosixTcpConnection(int fd) : fd_(fd) {}
  ~PosixTcpConnection() override { close(fd_); }

  bool Send(const Bytes& data) override {
    size_t done = 0;
    while (done < data.size()) {
      // MSG_NOSIGNAL: a peer that has gone away must not raise SIGPIPE in the host.
      ssize_t n = send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  bool Receive(Bytes* out, size_t maxBytes, uint32_t timeoutMs) override {
    if (maxBytes == 0 || !WaitFor(fd_, POLLIN, timeoutMs)) return false;
    char buf[4096];
    size_t want = maxBytes < sizeof buf ? maxBytes : sizeof buf;
    ssize_t n;
    do {
      n = recv(fd_, buf, want, 0);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    out->append(buf, static_cast<size_t>(n));
    return true;
  }

 private:
  int fd_;
};

}  // namespace

bool StartSockets() { return true; }

std::unique_ptr<TcpConnection> PosixEnv::TcpConnect(const std::string& ipv4, uint16_t port, uint32_t timeoutMs) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  // inet_pton accepts only the four-part dotted-decimal form.
  if (inet_pton(AF_INET, ipv4.c_str(), &addr.sin_addr) != 1) return nullptr;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  bool ok = SetNonBlocking(fd, true);
  if (ok) {
    int r = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    if (r != 0) {
      ok = (errno == EINPROGRESS || errno == EINTR) && WaitFor(fd, POLLOUT, timeoutMs);
      // Writable also means "failed": a refused connection reports its error here.
      int err = 0;
      socklen_t len = sizeof err;
      ok = ok && getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
    }
  }
  ok = ok && SetNonBlocking(fd, false);
  if (!ok) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<PosixTcpConnection>(fd);
}

}  // namespace orl
