// Connection handling and the retry rule shared by the JVC and Sony protocols.
#include "projector/tcp_transport.h"

#include "projector/ipv4_address.h"

namespace orl {

bool TcpTransport::Connect(const std::string& address, uint16_t port, uint32_t timeoutMs) {
  conn_.reset();
  std::string canonical;
  if (!ParseDottedIpv4(address, &canonical)) return false;
  conn_ = Env::Current()->TcpConnect(canonical, port, timeoutMs);
  return conn_ != nullptr;
}

Bytes TcpTransport::Receive(uint32_t timeoutMs, AnswerComplete complete) {
  Bytes answer;
  if (!conn_) return answer;
  Env* env = Env::Current();
  const uint64_t start = env->NowMillis();
  for (;;) {
    uint64_t spent = env->NowMillis() - start;
    uint32_t left = spent >= timeoutMs ? 0 : static_cast<uint32_t>(timeoutMs - spent);
    // A failed read (time-out, close, error) appends nothing and ends the answer.
    if (!conn_->Receive(&answer, kMaxAnswerBytes - answer.size(), left)) break;
    if (answer.size() > kMaxAnswerBytes) answer.resize(kMaxAnswerBytes);
    if (!complete || complete(answer)) break;
    if (answer.size() >= kMaxAnswerBytes) {
      // Longer than any answer may be: refused, and the rest of the stream can no longer
      // be told apart from a later answer, so the connection ends here.
      conn_.reset();
      return Bytes();
    }
    if (left == 0) break;
  }
  return answer;
}

bool TcpTransport::Send(const Bytes& request) { return conn_ && conn_->Send(request); }

Bytes TcpTransport::SendAndReceive(const Bytes& request, uint32_t timeoutMs, uint32_t* elapsedMs,
                                   AnswerComplete complete, const Deadline& deadline) {
  Env* env = Env::Current();
  Bytes answer;
  uint64_t elapsed = 0;
  for (int attempt = 0; attempt < kSendReceiveTries; ++attempt) {
    if (attempt > 0 && deadline.Passed()) break;
    // The try is timed from before the send: an answer can only follow the request, so
    // the measured time never misses any part of the projector's delay.
    uint64_t start = env->NowMillis();
    Send(request);  // a failed send still counts as a try; the receive then finds nothing
    answer = Receive(deadline.Cap(timeoutMs), complete);
    elapsed = env->NowMillis() - start;
    if (!answer.empty() || elapsed > kRetryLimitMs) break;
  }
  if (elapsedMs) *elapsedMs = elapsed > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(elapsed);
  return answer;
}

}  // namespace orl
