// JVC requests, answer checks and the session sequence.
#include "projector/jvc_protocol.h"

#include "projector/tcp_transport.h"

namespace orl {

namespace {

constexpr char kGreeting[] = "PJ_OK";
constexpr char kSessionRequest[] = "PJREQ";
constexpr char kSessionAck[] = "PJACK";
constexpr uint32_t kAfterSessionMs = 100;
constexpr uint32_t kBetweenSessionsMs = 1000;

Bytes Framed(char lead, std::string_view command, bool withEnd) {
  Bytes b;
  b += lead;
  b += '\x89';
  b += '\x01';
  b.append(command.data(), command.size());
  if (withEnd) b += '\x0A';
  return b;
}

Bytes Ack(std::string_view command) { return Framed('\x06', command, true); }
Bytes ResponseHeader(std::string_view command) { return Framed('\x40', command, false); }

bool StartsWith(const Bytes& s, const Bytes& prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// The session opening: connect, greeting, PJREQ/PJACK, and the projector's pause.
bool OpenSession(TcpTransport& link, const std::string& address, uint16_t port) {
  if (!link.Connect(address, port)) return false;
  if (link.Receive(JvcProjector::kAnswerTimeoutMs) != kGreeting) return false;
  if (link.SendAndReceive(kSessionRequest, JvcProjector::kAnswerTimeoutMs, nullptr) != kSessionAck) return false;
  Env::Current()->SleepMillis(kAfterSessionMs);
  return true;
}

}  // namespace

Bytes JvcReferenceRequest(std::string_view command) { return Framed('\x3F', command, true); }
Bytes JvcOperationRequest(std::string_view command) { return Framed('\x21', command, true); }

JvcReferenceStep EvaluateJvcReferenceAnswer(std::string_view command, const Bytes& answer, uint8_t* value) {
  const Bytes ack = Ack(command);
  const Bytes header = ResponseHeader(command);
  if (answer == ack) return JvcReferenceStep::kNeedResponse;
  if (StartsWith(answer, ack + header) && answer.size() > ack.size() + header.size()) {
    *value = static_cast<uint8_t>(answer[ack.size() + header.size()]);
    return JvcReferenceStep::kValue;
  }
  return JvcReferenceStep::kFailed;
}

bool EvaluateJvcResponse(std::string_view command, const Bytes& answer, uint8_t* value) {
  const Bytes header = ResponseHeader(command);
  if (!StartsWith(answer, header) || answer.size() <= header.size()) return false;
  *value = static_cast<uint8_t>(answer[header.size()]);
  return true;
}

bool IsJvcOperationAck(std::string_view command, const Bytes& answer) {
  if (command.size() < 2) return false;
  return answer == Ack(command.substr(0, 2));
}

template <class Exchange>
bool JvcProjector::Call(Exchange&& exchange) {
  for (int session = 0; session < kSessions; ++session) {
    if (session > 0) Env::Current()->SleepMillis(kBetweenSessionsMs);
    TcpTransport link;
    bool ok = OpenSession(link, address_, port_) && exchange(link);
    link.Close();
    if (ok) return true;
  }
  return false;
}

bool JvcProjector::Reference(std::string_view command, uint8_t* value) {
  return Call([&](TcpTransport& link) {
    Bytes answer = link.SendAndReceive(JvcReferenceRequest(command), kAnswerTimeoutMs, nullptr);
    switch (EvaluateJvcReferenceAnswer(command, answer, value)) {
      case JvcReferenceStep::kValue:
        return true;
      case JvcReferenceStep::kNeedResponse:
        return EvaluateJvcResponse(command, link.Receive(kAnswerTimeoutMs), value);
      case JvcReferenceStep::kFailed:
        break;
    }
    return false;
  });
}

bool JvcProjector::Operation(std::string_view command, uint32_t timeoutMs, uint32_t* elapsedMs) {
  return Call([&](TcpTransport& link) {
    uint32_t elapsed = 0;
    Bytes answer = link.SendAndReceive(JvcOperationRequest(command), timeoutMs, &elapsed);
    if (elapsedMs) *elapsedMs = elapsed;
    return IsJvcOperationAck(command, answer);
  });
}

}  // namespace orl
