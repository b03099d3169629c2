// Sony SDCP over TCP (port 53484): one connection per call, no retries.
//
// Packets: version 0x02, category 0x0A, the community (four bytes, "SONY" unless the
// projector is set up otherwise), then the request type (0x01 get, 0x00 set) or the
// answer's result (0x01 success, 0x00 error), the item number (two bytes, high first),
// the data length and the data. An error answer's data is a two-byte error code.
#pragma once

#include <cstdint>
#include <string>

#include "platform/text_types.h"
#include "projector/deadline.h"

namespace orl {

constexpr uint16_t kSonyPort = 53484;
constexpr uint16_t kSdcpPowerStatus = 0x0102;      // 3: powered on
constexpr uint16_t kSdcpPicturePosition = 0x0066;  // the lens memory in use
constexpr uint8_t kSdcpPowerOn = 3;
constexpr uint8_t kSdcpPowerStartUp = 1;      // starting up
constexpr uint8_t kSdcpPowerStartUpLamp = 2;  // starting up, lamp lit
constexpr char kSdcpDefaultCommunity[] = "SONY";
constexpr size_t kSdcpCommunityBytes = 4;
// The error code of an answer to a request with a community the projector does not use.
constexpr uint16_t kSdcpErrorDifferentCommunity = 0x0201;

// ---- Requests and answer evaluation (pure; every length is checked before a read).
// community must have kSdcpCommunityBytes bytes.
Bytes SdcpGetRequest(uint16_t item, const std::string& community = kSdcpDefaultCommunity);
Bytes SdcpSetRequest(uint16_t item, uint8_t value, const std::string& community = kSdcpDefaultCommunity);
// True when answer is a successful reply to a get of item carrying two data bytes;
// stores the low one in *value.
bool ParseSdcpGetAnswer(uint16_t item, const Bytes& answer, uint8_t* value,
                        const std::string& community = kSdcpDefaultCommunity);
// True when answer begins as a successful reply concerning item.
bool IsSdcpSetAnswer(uint16_t item, const Bytes& answer, const std::string& community = kSdcpDefaultCommunity);
// True when answer is an error answer with its two-byte code, stored in *code. The
// community is not checked: a projector refusing ours may answer with its own.
bool ParseSdcpError(const Bytes& answer, uint16_t* code);
// True when the bytes received hold a whole packet (header and the data it announces).
bool IsSdcpPacketComplete(const Bytes& received);

class SonyProjector {
 public:
  static constexpr uint32_t kAnswerTimeoutMs = 5000;

  explicit SonyProjector(std::string address, uint16_t port = kSonyPort,
                         std::string community = kSdcpDefaultCommunity, Deadline deadline = Deadline::None())
      : address_(std::move(address)), port_(port), community_(std::move(community)), deadline_(deadline) {}

  // Reads an item. kOk with *value; kErrorCode (kRefused for a different community) with
  // the code in *errorCode when not null; kUnreachable, kNoAnswer or kBadAnswer else.
  ProjectorReply GetItem(uint16_t item, uint8_t* value, uint16_t* errorCode = nullptr);
  // Sets an item. With awaitReply the call waits up to replyTimeoutMs and judges the
  // reply as GetItem does; without it the result is that of the send.
  ProjectorReply SetItem(uint16_t item, uint8_t value, bool awaitReply, uint32_t replyTimeoutMs,
                         uint16_t* errorCode = nullptr);

 private:
  ProjectorReply Exchange(const Bytes& request, bool awaitReply, uint32_t timeoutMs, Bytes* answer);
  ProjectorReply Judge(const Bytes& answer, bool ok, uint16_t* errorCode) const;

  std::string address_;
  uint16_t port_;
  std::string community_;
  Deadline deadline_;
};

}  // namespace orl
