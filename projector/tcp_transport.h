// The TCP link both projector protocols talk over: one connection at a time, answers
// of at most 1024 bytes, and the retry rule of send-and-receive.
//
// Every wait is measured with the platform clock (Env::NowMillis), so the elapsed
// times reported here follow a test's clock. Not safe for concurrent use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/env.h"

namespace orl {

class TcpTransport {
 public:
  static constexpr uint32_t kConnectTimeoutMs = 2000;
  static constexpr size_t kMaxAnswerBytes = 1024;
  static constexpr int kSendReceiveTries = 3;
  // A try whose receive took longer than this was a real time-out and is not repeated.
  static constexpr uint32_t kRetryLimitMs = 1500;

  TcpTransport() = default;
  TcpTransport(const TcpTransport&) = delete;
  TcpTransport& operator=(const TcpTransport&) = delete;

  // Connects to a dotted-decimal IPv4 address, waiting up to 2 seconds. False when the
  // address has any other form or no connection was made. Closes an earlier connection.
  bool Connect(const std::string& address, uint16_t port);
  bool Connected() const { return conn_ != nullptr; }

  // Waits up to timeoutMs for data and reads once, at most 1024 bytes. The bytes read,
  // empty when nothing arrived, the peer closed, or there is no connection.
  Bytes Receive(uint32_t timeoutMs);

  // Sends the whole request. False on error or without a connection.
  bool Send(const Bytes& request);

  // Up to 3 tries of send then receive. Stops at the first non-empty answer, after a
  // try that took more than 1500 ms, or after the third try. Returns the last answer
  // (empty when none came) and stores the last try's duration in *elapsedMs when not null.
  Bytes SendAndReceive(const Bytes& request, uint32_t timeoutMs, uint32_t* elapsedMs);

  void Close() { conn_.reset(); }

 private:
  std::unique_ptr<TcpConnection> conn_;
};

}  // namespace orl
