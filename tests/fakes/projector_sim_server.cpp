// The loopback server under the projector simulators, over plain sockets.
#include "tests/fakes/projector_sim_server.h"

#include <chrono>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
using SockLen = int;
using NativeSocket = SOCKET;
static void CloseSocket(intptr_t s) { closesocket(static_cast<SOCKET>(s)); }
// SOCKET is unsigned and INVALID_SOCKET has all bits set, so listener_'s initial -1 counts as
// invalid here as it does on POSIX.
static bool ValidSocket(intptr_t s) { return static_cast<SOCKET>(s) != INVALID_SOCKET; }
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
using SockLen = socklen_t;
using NativeSocket = int;
static void CloseSocket(intptr_t s) { close(static_cast<int>(s)); }
static bool ValidSocket(intptr_t s) { return s >= 0; }
#endif

#include "platform/env.h"

namespace orl::fakes {

namespace {

constexpr uint32_t kSliceMs = 20;  // how often waiting loops look at the stop flag

// Waits up to ms for s to become readable. True when readable (data, close or error).
bool Readable(intptr_t s, uint32_t ms) {
#ifdef _WIN32
  fd_set set;
  FD_ZERO(&set);
  FD_SET(static_cast<SOCKET>(s), &set);
  timeval tv{static_cast<long>(ms / 1000), static_cast<long>((ms % 1000) * 1000)};
  // Winsock ignores the first argument. A failed select counts as not readable.
  return select(0, &set, nullptr, nullptr, &tv) > 0;
#else
  pollfd p{static_cast<int>(s), POLLIN, 0};
  return poll(&p, 1, static_cast<int>(ms)) > 0;
#endif
}

}  // namespace

// Waits in short slices so that a stopping server is noticed soon; stopping is reported as -1,
// like a close. The deadline is checked after a slice, so even a timeout of 0 waits one slice, and
// 50 ms ends after about three, near 60 ms.
int SimConnection::ReadSome(char* buf, size_t maxBytes, uint32_t realTimeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realTimeoutMs);
  while (!server_->Stopping()) {
    if (Readable(socket_, kSliceMs)) {
      int n = static_cast<int>(recv(static_cast<NativeSocket>(socket_), buf, static_cast<int>(maxBytes), 0));
      // recv gives 0 when the peer has closed; that must become -1, because 0 from this method
      // means that time ran out.
      if (n <= 0) return -1;
      server_->Record(index_, buf, static_cast<size_t>(n));
      return n;
    }
    if (std::chrono::steady_clock::now() >= deadline) return 0;
  }
  return -1;
}

// The timeout starts again with each piece received, so the whole read may take longer. After a
// failure *out holds the part that did arrive.
bool SimConnection::ReadExactly(size_t n, Bytes* out, uint32_t realTimeoutMs) {
  out->clear();
  while (out->size() < n) {
    char buf[256];
    // Asks for no more than is missing, so later bytes stay in the socket for the next read.
    // JvcSim relies on this to read "PJREQ" first and the password after it.
    size_t want = n - out->size();
    int got = ReadSome(buf, want < sizeof buf ? want : sizeof buf, realTimeoutMs);
    if (got <= 0) return false;
    out->append(buf, static_cast<size_t>(got));
  }
  return true;
}

bool SimConnection::ReadUntil(char terminator, Bytes* out, size_t maxBytes, uint32_t realTimeoutMs) {
  out->clear();
  while (out->size() < maxBytes) {
    char c;
    // Reading single bytes leaves whatever follows the terminator unread.
    if (ReadSome(&c, 1, realTimeoutMs) <= 0) return false;
    *out += c;
    if (c == terminator) return true;
  }
  // maxBytes arrived without the terminator; *out keeps them.
  return false;
}

bool SimConnection::Write(const Bytes& data) {
  size_t done = 0;
  while (done < data.size()) {
#ifdef _WIN32
    int n = send(static_cast<SOCKET>(socket_), data.data() + done, static_cast<int>(data.size() - done), 0);
#else
    // Without MSG_NOSIGNAL, writing to a peer that has closed could raise SIGPIPE and end the test
    // process.
    int n = static_cast<int>(send(static_cast<int>(socket_), data.data() + done, data.size() - done, MSG_NOSIGNAL));
#endif
    if (n <= 0) return false;
    // send may take only part of the data, so the loop goes on from where it stopped.
    done += static_cast<size_t>(n);
  }
  return true;
}

void SimConnection::ReadAvailable(Bytes* out, size_t maxBytes, uint32_t idleMs) {
  char buf[256];
  while (out->size() < maxBytes) {
    size_t want = maxBytes - out->size();
    int got = ReadSome(buf, want < sizeof buf ? want : sizeof buf, idleMs);
    if (got <= 0) return;
    out->append(buf, static_cast<size_t>(got));
  }
}

bool SimConnection::WriteSplit(const Bytes& data) {
  if (data.size() < 2) return Write(data);
  // For an odd length the second part is the longer: "PJACK" goes out as "PJ" and "ACK".
  size_t half = data.size() / 2;
  if (!Write(data.substr(0, half))) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  return Write(data.substr(half));
}

void SimConnection::DrainUntilClosed(uint32_t realTimeoutMs) {
  char buf[512];
  // The timeout applies to each read, so a peer that keeps sending keeps this going until it
  // closes or the server stops.
  while (ReadSome(buf, sizeof buf, realTimeoutMs) > 0) {
  }
}

SimServer::SimServer(Handler handler, uint16_t port) : handler_(std::move(handler)) {
  // Must come before the first socket call, since Winsock opens no socket until it has been
  // started.
  StartSockets();
  intptr_t s = static_cast<intptr_t>(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (!ValidSocket(s)) return;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  SockLen len = sizeof addr;
  if (bind(static_cast<NativeSocket>(s), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(static_cast<NativeSocket>(s), 8) != 0 ||
      getsockname(static_cast<NativeSocket>(s), reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    CloseSocket(s);
    return;
  }
  // Both are set before the thread starts, because Serve reads listener_ without a lock. On the
  // early returns above, port_ stays 0 and no thread exists, which the destructor allows for.
  listener_ = s;
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

SimServer::~SimServer() {
  // The order matters: the thread still uses the listener until it has been joined, so the socket
  // is closed last. The join also waits for a running handler to return.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (ValidSocket(listener_)) CloseSocket(listener_);
}

void SimServer::Serve() {
  while (!Stopping()) {
    // accept is called only once a connection is waiting, so that the thread does not block in it
    // and miss the stop flag.
    if (!Readable(listener_, kSliceMs)) continue;
    intptr_t c = static_cast<intptr_t>(accept(static_cast<NativeSocket>(listener_), nullptr, nullptr));
    if (!ValidSocket(c)) continue;
    size_t index;
    {
      std::lock_guard<std::mutex> lock(mu_);
      // The entry is made before the handler runs, so a connection that sends nothing still
      // counts, with empty bytes. Entries are never removed, which keeps the index valid for
      // Record.
      index = sessions_.size();
      sessions_.emplace_back();
    }
    SimConnection conn(this, c, index);
    // The connection object lives only for this call, so a handler must not keep a reference to
    // it. Returning from the handler is what closes the connection.
    if (handler_) handler_(conn);
    CloseSocket(c);
  }
}

void SimServer::Record(size_t index, const char* data, size_t n) {
  // One lock covers both appends. The getters below copy under the same lock, so tests can call
  // them while the server runs.
  std::lock_guard<std::mutex> lock(mu_);
  received_.append(data, n);
  sessions_[index].append(data, n);
}

Bytes SimServer::Received() const {
  std::lock_guard<std::mutex> lock(mu_);
  return received_;
}

std::vector<Bytes> SimServer::Sessions() const {
  std::lock_guard<std::mutex> lock(mu_);
  return sessions_;
}

size_t SimServer::ConnectionCount() const {
  std::lock_guard<std::mutex> lock(mu_);
  return sessions_.size();
}

}  // namespace orl::fakes
