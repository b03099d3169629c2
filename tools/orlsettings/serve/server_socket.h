// The editor server's side of TCP: a listening socket and the connections it accepts.
// One implementation per system (posix/, win32/). Connections are used by one thread
// at a time; the listener may accept on one thread while connections are served on
// others.
#pragma once

#include <memory>
#include <string>

namespace orlcli {

class Connection {
 public:
  virtual ~Connection() = default;  // closes the connection
  // Reads what has arrived, up to size bytes, waiting at most the receive time-out.
  // Returns the number of bytes read, 0 when the peer closed, -1 on an error or when
  // nothing arrived in time.
  virtual long Receive(char* buffer, size_t size) = 0;
  // Sends all bytes; false when the connection failed.
  virtual bool SendAll(const std::string& bytes) = 0;
};

class ListenSocket {
 public:
  virtual ~ListenSocket() = default;  // stops listening
  // The port it listens on (the one the system picked when 0 was asked for).
  virtual int port() const = 0;
  // Waits for the next connection; null when the socket failed. Each connection gets
  // receive and send time-outs of timeoutSeconds.
  virtual std::unique_ptr<Connection> Accept(int timeoutSeconds) = 0;
};

// Listens on a numeric address ("127.0.0.1", "::1", "0.0.0.0", "::") or "localhost" and
// a port (0: a free one). Null with a sentence in *error when it cannot.
std::unique_ptr<ListenSocket> Listen(const std::string& address, int port, std::string* error);

}  // namespace orlcli
