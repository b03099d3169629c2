// Connection handling and the retry rule shared by the JVC and Sony protocols.
#include "projector/tcp_transport.h"

#include "projector/ipv4_address.h"

namespace orl {

bool TcpTransport::Connect(const std::string& address, uint16_t port) {
  conn_.reset();
  std::string canonical;
  if (!ParseDottedIpv4(address, &canonical)) return false;
  conn_ = Env::Current()->TcpConnect(canonical, port, kConnectTimeoutMs);
  return conn_ != nullptr;
}

Bytes TcpTransport::Receive(uint32_t timeoutMs) {
  Bytes answer;
  if (!conn_) return answer;
  if (!conn_->Receive(&answer, kMaxAnswerBytes, timeoutMs)) answer.clear();
  if (answer.size() > kMaxAnswerBytes) answer.resize(kMaxAnswerBytes);
  return answer;
}

bool TcpTransport::Send(const Bytes& request) { return conn_ && conn_->Send(request); }

Bytes TcpTransport::SendAndReceive(const Bytes& request, uint32_t timeoutMs, uint32_t* elapsedMs) {
  Env* env = Env::Current();
  Bytes answer;
  uint64_t elapsed = 0;
  for (int attempt = 0; attempt < kSendReceiveTries; ++attempt) {
    // The try is timed from before the send: an answer can only follow the request, so
    // the measured time never misses any part of the projector's delay.
    uint64_t start = env->NowMillis();
    Send(request);  // a failed send still counts as a try; the receive then finds nothing
    answer = Receive(timeoutMs);
    elapsed = env->NowMillis() - start;
    if (!answer.empty() || elapsed > kRetryLimitMs) break;
  }
  if (elapsedMs) *elapsedMs = elapsed > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(elapsed);
  return answer;
}

}  // namespace orl
