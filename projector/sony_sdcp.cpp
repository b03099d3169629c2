// SDCP packets and the get and set calls.
#include "projector/sony_sdcp.h"

#include "projector/tcp_transport.h"

namespace orl {

namespace {

// Builds SDCP requests, exchanges them over a fresh connection per call and turns the answers into
// a ProjectorReply. GetItem and SetItem both go through Exchange, which reports only connection
// and sending trouble, and then through Judge, which rates the bytes received. The same byte
// position carries the request type or the answer's result, so Head builds both requests and the
// prefixes that answers are compared with.
constexpr uint8_t kGet = 0x01;
constexpr uint8_t kSet = 0x00;
constexpr uint8_t kResultOk = 0x01;
constexpr uint8_t kResultError = 0x00;
// Two bytes of version and category, four of community, one of type or result, two of item and one
// of length.
constexpr size_t kHeaderBytes = 10;  // up to and with the data length

Bytes Head(uint8_t type, uint16_t item, const std::string& community) {
  Bytes b("\x02\x0A", 2);
  b += community;
  b += static_cast<char>(type);
  b += static_cast<char>(item >> 8);
  b += static_cast<char>(item & 0xFF);
  return b;
}

bool StartsWith(const Bytes& s, const Bytes& prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// The added zero is the data length, as a get carries no data.
Bytes SdcpGetRequest(uint16_t item, const std::string& community) { return Head(kGet, item, community) + '\x00'; }

// The length is 2 and the value goes in the low byte: setting item 0x0066 to 3 ends in 00 66 02 00
// 03.
Bytes SdcpSetRequest(uint16_t item, uint8_t value, const std::string& community) {
  Bytes b = Head(kSet, item, community);
  b += '\x02';
  b += '\x00';
  b += static_cast<char>(value);
  return b;
}

bool ParseSdcpGetAnswer(uint16_t item, const Bytes& answer, uint8_t* value, const std::string& community) {
  // An answer ending in 02 00 03 yields 3. The high data byte is not looked at.
  const Bytes head = Head(kResultOk, item, community) + '\x02';
  // The header, then two data bytes; the low one is at index 11.
  if (!StartsWith(answer, head) || answer.size() < head.size() + 2) return false;
  *value = static_cast<uint8_t>(answer[head.size() + 1]);
  return true;
}

bool IsSdcpSetAnswer(uint16_t item, const Bytes& answer, const std::string& community) {
  return StartsWith(answer, Head(kResultOk, item, community));
}

bool ParseSdcpError(const Bytes& answer, uint16_t* code) {
  if (answer.size() < kHeaderBytes + 2 || answer[0] != '\x02' || answer[1] != '\x0A') return false;
  // With data bytes 02 01 the code becomes 0x0201. The unsigned casts keep bytes above 0x7F from
  // being sign-extended.
  if (static_cast<uint8_t>(answer[6]) != kResultError || static_cast<uint8_t>(answer[9]) < 2) return false;
  *code = static_cast<uint16_t>(static_cast<uint8_t>(answer[10]) << 8 | static_cast<uint8_t>(answer[11]));
  return true;
}

// A length byte of 2 makes the packet complete at 12 bytes. The first test must come first, since
// it guards the read of index 9.
bool IsSdcpPacketComplete(const Bytes& received) {
  return received.size() >= kHeaderBytes && received.size() >= kHeaderBytes + static_cast<uint8_t>(received[9]);
}

ProjectorReply SonyProjector::Exchange(const Bytes& request, bool awaitReply, uint32_t timeoutMs, Bytes* answer) {
  // The fixed indexes 6, 9, 10 and 11 used on answers hold only for a four-byte community, so
  // another length is refused before connecting.
  if (community_.size() != kSdcpCommunityBytes) return ProjectorReply::kRefused;
  if (deadline_.Passed()) return ProjectorReply::kNoAnswer;
  TcpTransport link;
  if (!link.Connect(address_, port_, deadline_.Cap(TcpTransport::kConnectTimeoutMs)))
    return deadline_.Passed() ? ProjectorReply::kNoAnswer : ProjectorReply::kUnreachable;
  if (!link.Send(request)) return ProjectorReply::kUnreachable;
  if (!awaitReply) return ProjectorReply::kOk;
  *answer = link.Receive(deadline_.Cap(timeoutMs), IsSdcpPacketComplete);
  return ProjectorReply::kOk;
}

// ok is the caller's own check of the answer. An empty answer is told apart here, because Exchange
// returns kOk even when nothing was received.
ProjectorReply SonyProjector::Judge(const Bytes& answer, bool ok, uint16_t* errorCode) const {
  if (ok) return ProjectorReply::kOk;
  uint16_t code = 0;
  if (ParseSdcpError(answer, &code)) {
    if (errorCode) *errorCode = code;
    return code == kSdcpErrorDifferentCommunity ? ProjectorReply::kRefused : ProjectorReply::kErrorCode;
  }
  return answer.empty() ? ProjectorReply::kNoAnswer : ProjectorReply::kBadAnswer;
}

ProjectorReply SonyProjector::GetItem(uint16_t item, uint8_t* value, uint16_t* errorCode) {
  Bytes answer;
  ProjectorReply r = Exchange(SdcpGetRequest(item, community_), true, kAnswerTimeoutMs, &answer);
  if (r != ProjectorReply::kOk) return r;
  return Judge(answer, ParseSdcpGetAnswer(item, answer, value, community_), errorCode);
}

ProjectorReply SonyProjector::SetItem(uint16_t item, uint8_t value, bool awaitReply, uint32_t replyTimeoutMs,
                                      uint16_t* errorCode) {
  Bytes answer;
  ProjectorReply r = Exchange(SdcpSetRequest(item, value, community_), awaitReply, replyTimeoutMs, &answer);
  // Without a reply to wait for, answer is empty and Judge would report kNoAnswer for a request
  // that was sent.
  if (r != ProjectorReply::kOk || !awaitReply) return r;
  return Judge(answer, IsSdcpSetAnswer(item, answer, community_), errorCode);
}

}  // namespace orl
