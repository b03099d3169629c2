// A tiny loopback TCP server for the projector simulators and transport tests.
//
// Listens on 127.0.0.1 on an ephemeral port and serves one connection at a time on its
// own thread, handing each to the handler. Every byte received is recorded, in order
// and per connection. Waits here are real (bounded) waits of the server thread; they
// never touch the engine's clock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orl::fakes {

using Bytes = std::string;

class SimServer;

// The server's side of one accepted connection.
class SimConnection {
 public:
  // Reads exactly n bytes; false when the peer closed, the server stops or realTimeoutMs passed.
  bool ReadExactly(size_t n, Bytes* out, uint32_t realTimeoutMs = 5000);
  // Reads up to and including terminator, at most maxBytes; false as above.
  bool ReadUntil(char terminator, Bytes* out, size_t maxBytes = 256, uint32_t realTimeoutMs = 5000);
  // Reads whatever arrives until nothing more comes for idleMs (real time), at most
  // maxBytes; appends it to *out.
  void ReadAvailable(Bytes* out, size_t maxBytes, uint32_t idleMs = 50);
  bool Write(const Bytes& data);
  // Writes data in two parts with a real pause between them, so that the peer receives
  // them as separate segments.
  bool WriteSplit(const Bytes& data);
  // Reads and records until the peer closes or realTimeoutMs passed.
  void DrainUntilClosed(uint32_t realTimeoutMs = 5000);

 private:
  friend class SimServer;
  SimConnection(SimServer* server, intptr_t socket, size_t index) : server_(server), socket_(socket), index_(index) {}
  // Reads what is available (at most maxBytes) within realTimeoutMs. 0: nothing, -1: closed.
  int ReadSome(char* buf, size_t maxBytes, uint32_t realTimeoutMs);

  SimServer* server_;
  intptr_t socket_;
  size_t index_;
};

class SimServer {
 public:
  using Handler = std::function<void(SimConnection&)>;

  // Starts listening on the given port (0: an ephemeral one); port() is 0 when no
  // socket could be opened.
  explicit SimServer(Handler handler, uint16_t port = 0);
  ~SimServer();  // stops the server thread and closes every socket
  SimServer(const SimServer&) = delete;
  SimServer& operator=(const SimServer&) = delete;

  uint16_t port() const { return port_; }
  // Every byte received so far, over all connections.
  Bytes Received() const;
  // The bytes received on each connection, one entry per accepted connection.
  std::vector<Bytes> Sessions() const;
  size_t ConnectionCount() const;

 private:
  friend class SimConnection;
  void Serve();
  void Record(size_t index, const char* data, size_t n);
  bool Stopping() const { return stop_.load(); }

  Handler handler_;
  intptr_t listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mu_;
  Bytes received_;
  std::vector<Bytes> sessions_;
  std::thread thread_;
};

}  // namespace orl::fakes
