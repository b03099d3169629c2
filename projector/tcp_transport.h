// The TCP link both projector protocols talk over: one connection at a time, answers
// of at most 1024 bytes, and the retry rule of send-and-receive.
//
// Answers are a stream: a receive given the shape of the answer it expects reads on
// until that answer is complete or its time-out has passed, so an answer the network
// splits into several segments is read whole. Every wait is measured with the platform
// clock (Env::NowMillis), so the elapsed times reported here follow a test's clock.
// Not safe for concurrent use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/env.h"
#include "projector/deadline.h"

namespace orl {

// Tells whether the bytes received so far hold the whole answer. Null: the first bytes
// that arrive are the answer.
using AnswerComplete = bool (*)(const Bytes& received);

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

  // Connects to a dotted-decimal IPv4 address, waiting up to timeoutMs (2 seconds by
  // default). False when the address has any other form or no connection was made.
  // Closes an earlier connection.
  bool Connect(const std::string& address, uint16_t port, uint32_t timeoutMs = kConnectTimeoutMs);
  bool Connected() const { return conn_ != nullptr; }

  // Waits up to timeoutMs in all for the answer. Without complete: reads once, at most
  // 1024 bytes. With complete: reads on until complete(answer) holds, the time-out
  // passes or the peer closes, and gives what arrived; an answer that reaches 1024
  // bytes without being complete is refused (empty) and closes the connection. Empty
  // also when nothing arrived or there is no connection.
  Bytes Receive(uint32_t timeoutMs, AnswerComplete complete = nullptr);

  // Sends the whole request. False on error or without a connection.
  bool Send(const Bytes& request);

  // Up to 3 tries of send then receive. Stops at the first non-empty answer, after a
  // try that took more than 1500 ms, after the third try, or when the deadline has
  // passed; each try waits timeoutMs, cut short to what is left of the deadline.
  // Returns the last answer (empty when none came) and stores the last try's duration
  // in *elapsedMs when not null.
  Bytes SendAndReceive(const Bytes& request, uint32_t timeoutMs, uint32_t* elapsedMs,
                       AnswerComplete complete = nullptr, const Deadline& deadline = Deadline::None());

  void Close() { conn_.reset(); }

 private:
  std::unique_ptr<TcpConnection> conn_;
};

}  // namespace orl
