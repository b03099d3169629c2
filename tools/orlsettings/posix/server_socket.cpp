// The editor server's sockets on POSIX systems.
#include "../serve/server_socket.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace orlcli {

namespace {

// Owns the descriptor of one accepted client and closes it on destruction. Accept leaves the
// socket blocking, so Receive bounds its wait with poll, while SendAll relies on the send time-out
// set there.
class PosixConnection : public Connection {
 public:
  explicit PosixConnection(int fd) : fd_(fd) {}
  ~PosixConnection() override { ::close(fd_); }
  // Returns the number of bytes read, 0 once the peer has finished sending, or one of the two
  // kReceive codes. At most size bytes arrive per call, so a longer message takes several calls.
  long Receive(char* buffer, size_t size, int waitMs) override {
    pollfd p{fd_, POLLIN, 0};
    int ready = ::poll(&p, 1, waitMs);
    // An interrupted wait counts as one that ended: the caller waits again within its deadline.
    if (ready == 0 || (ready < 0 && errno == EINTR)) return kReceiveTimedOut;
    if (ready < 0) return kReceiveFailed;
    for (;;) {
      // Readiness from poll is no promise that data is still there; without MSG_DONTWAIT this read
      // could block beyond waitMs.
      ssize_t got = ::recv(fd_, buffer, size, MSG_DONTWAIT);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return kReceiveTimedOut;
      return got < 0 ? kReceiveFailed : static_cast<long>(got);
    }
  }
  bool SendAll(const std::string& bytes) override {
    size_t sent = 0;
    while (sent < bytes.size()) {
      // MSG_NOSIGNAL turns a vanished peer into an error return; otherwise SIGPIPE would by
      // default end the whole process.
      ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      // An expired send time-out also lands here. Part of the bytes may already have gone out, so
      // the caller cannot simply send the text again.
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }
  // Closes the sending direction alone: the peer sees the end of the answer, while Receive can
  // still read what it sends.
  void EndSending() override { ::shutdown(fd_, SHUT_WR); }

 private:
  int fd_;
};

// Owns the listening descriptor and keeps the port it was really bound to, which differs from the
// requested one when that was 0.
class PosixListenSocket : public ListenSocket {
 public:
  PosixListenSocket(int fd, int port) : fd_(fd), port_(port) {}
  ~PosixListenSocket() override { ::close(fd_); }
  int port() const override { return port_; }
  AcceptResult Accept(int waitMs, int sendTimeoutMs, std::unique_ptr<Connection>* connection) override {
    pollfd p{fd_, POLLIN, 0};
    int ready = ::poll(&p, 1, waitMs);
    if (ready == 0 || (ready < 0 && errno == EINTR)) return AcceptResult::kNone;
    if (ready < 0) return AcceptResult::kFailed;
    int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      // Only a broken listening socket ends the server; anything else concerns the one
      // client (it went away, or the process is short of descriptors or memory for a
      // moment, when a short pause keeps the loop from spinning).
      if (errno == EBADF || errno == ENOTSOCK || errno == EINVAL || errno == EFAULT || errno == EOPNOTSUPP) {
        return AcceptResult::kFailed;
      }
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) ::usleep(10000);
      return AcceptResult::kNone;
    }
    // Reads wait in poll; sends block, each bounded by the send time-out.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Splits milliseconds into seconds and microseconds: 2500 gives 2 and 500000. A time-out of 0
    // would mean no limit on a send.
    timeval tv{sendTimeoutMs / 1000, (sendTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    *connection = std::make_unique<PosixConnection>(fd);
    return AcceptResult::kConnection;
  }

 private:
  int fd_;
  int port_;
};

}  // namespace

// Tries the resolved addresses in order and keeps the first that both binds and listens. On
// failure it returns null with a sentence in *error; on success *error is left untouched.
std::unique_ptr<ListenSocket> Listen(const std::string& address, int port, std::string* error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // Except for "localhost", AI_NUMERICHOST rules out a name lookup, so a host name fails at once.
  hints.ai_flags = AI_PASSIVE | (address == "localhost" ? 0 : AI_NUMERICHOST);
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  if (::getaddrinfo(address.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
    *error = "\"" + address + "\" is not an address to listen on (give a numeric one, such as 127.0.0.1).";
    return nullptr;
  }
  std::string reason = "no address";
  for (addrinfo* a = found; a; a = a->ai_next) {
    int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, 128) == 0) {
      sockaddr_storage bound{};
      socklen_t length = sizeof bound;
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
      // Reads the port back from the bound socket, because port 0 lets the system choose one. It
      // is stored in network byte order, hence ntohs.
      int actual = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                                : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
      ::freeaddrinfo(found);
      return std::make_unique<PosixListenSocket>(fd, actual);
    }
    // Must come before close, which may overwrite errno. A later failure replaces the reason, so
    // the message gives the last one recorded.
    reason = std::strerror(errno);
    ::close(fd);
  }
  ::freeaddrinfo(found);
  *error = "Could not listen on " + address + " port " + service + ": " + reason + ".";
  return nullptr;
}

}  // namespace orlcli
