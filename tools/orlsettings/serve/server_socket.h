// The editor server's side of TCP: a listening socket and the connections it accepts.
// One implementation per system (posix/, win32/). A connection is used by one thread at
// a time; the listener accepts on one thread while connections are served on others.
// Every wait has a bound the caller gives, so that the server decides how long a client
// may take over a whole request, not over each read.
#pragma once

#include <memory>
#include <string>

namespace orlcli {

// What Receive returns besides a count of bytes.
constexpr long kReceiveClosed = 0;     // the peer closed its side
constexpr long kReceiveFailed = -1;    // the connection failed
constexpr long kReceiveTimedOut = -2;  // nothing arrived within the wait

class Connection {
 public:
  virtual ~Connection() = default;  // closes the connection
  // Reads what has arrived, up to size bytes, waiting at most waitMs milliseconds (0:
  // only what is there already). Returns the number of bytes read, or one of the
  // kReceive values above.
  virtual long Receive(char* buffer, size_t size, int waitMs) = 0;
  // Sends all bytes, each send waiting at most the send time-out given at accept; false
  // when the connection failed or the peer took nothing for that long.
  virtual bool SendAll(const std::string& bytes) = 0;
  // Stops sending: the peer reads the end of the answer. What it still sends can be
  // read (and dropped) after this, so that closing does not reset the connection
  // before the peer has read the answer.
  virtual void EndSending() = 0;
};

enum class AcceptResult {
  kConnection,  // a connection was taken
  kNone,        // none came within the wait, or one client's connection failed before
                // it was taken (the listener goes on)
  kFailed,      // the listening socket itself is broken
};

class ListenSocket {
 public:
  virtual ~ListenSocket() = default;  // stops listening
  // The port it listens on (the one the system picked when 0 was asked for).
  virtual int port() const = 0;
  // Waits at most waitMs milliseconds for the next connection. On kConnection,
  // *connection holds it, with sends bounded by sendTimeoutMs each.
  virtual AcceptResult Accept(int waitMs, int sendTimeoutMs, std::unique_ptr<Connection>* connection) = 0;
};

// Listens on a numeric address ("127.0.0.1", "::1", "0.0.0.0", "::") or "localhost" and
// a port (0: a free one). Null with a sentence in *error when it cannot.
std::unique_ptr<ListenSocket> Listen(const std::string& address, int port, std::string* error);

}  // namespace orlcli
