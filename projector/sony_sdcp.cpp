// SDCP packets and the get and set calls.
#include "projector/sony_sdcp.h"

#include "projector/tcp_transport.h"

namespace orl {

namespace {

constexpr uint8_t kGet = 0x01;
constexpr uint8_t kSet = 0x00;
constexpr uint8_t kResultOk = 0x01;

Bytes Head(uint8_t type, uint16_t item) {
  Bytes b("\x02\x0A" "SONY", 6);
  b += static_cast<char>(type);
  b += static_cast<char>(item >> 8);
  b += static_cast<char>(item & 0xFF);
  return b;
}

bool StartsWith(const Bytes& s, const Bytes& prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

Bytes SdcpGetRequest(uint16_t item) { return Head(kGet, item) + '\x00'; }

Bytes SdcpSetRequest(uint16_t item, uint8_t value) {
  Bytes b = Head(kSet, item);
  b += '\x02';
  b += '\x00';
  b += static_cast<char>(value);
  return b;
}

bool ParseSdcpGetAnswer(uint16_t item, const Bytes& answer, uint8_t* value) {
  const Bytes head = Head(kResultOk, item) + '\x02';
  // The header, then two data bytes; the low one is at index 11.
  if (!StartsWith(answer, head) || answer.size() < head.size() + 2) return false;
  *value = static_cast<uint8_t>(answer[head.size() + 1]);
  return true;
}

bool IsSdcpSetAnswer(uint16_t item, const Bytes& answer) { return StartsWith(answer, Head(kResultOk, item)); }

bool SonyProjector::GetItem(uint16_t item, uint8_t* value) {
  TcpTransport link;
  if (!link.Connect(address_, port_)) return false;
  if (!link.Send(SdcpGetRequest(item))) return false;
  return ParseSdcpGetAnswer(item, link.Receive(kAnswerTimeoutMs), value);
}

bool SonyProjector::SetItem(uint16_t item, uint8_t value, bool awaitReply, uint32_t replyTimeoutMs) {
  TcpTransport link;
  if (!link.Connect(address_, port_)) return false;
  bool sent = link.Send(SdcpSetRequest(item, value));
  if (!awaitReply) return sent;
  return sent && IsSdcpSetAnswer(item, link.Receive(replyTimeoutMs));
}

}  // namespace orl
