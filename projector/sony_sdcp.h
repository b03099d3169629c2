// Sony SDCP over TCP (port 53484): one connection per call, no retries.
//
// Packets: version 0x02, category 0x0A, community "SONY", then the request type
// (0x01 get, 0x00 set) or the answer's result (0x01 success), the item number
// (two bytes, high first), the data length and the data.
#pragma once

#include <cstdint>
#include <string>

#include "platform/env.h"

namespace orl {

constexpr uint16_t kSonyPort = 53484;
constexpr uint16_t kSdcpPowerStatus = 0x0102;      // 3: powered on
constexpr uint16_t kSdcpPicturePosition = 0x0066;  // the lens memory in use
constexpr uint8_t kSdcpPowerOn = 3;

// ---- Requests and answer evaluation (pure; every length is checked before a read).
Bytes SdcpGetRequest(uint16_t item);
Bytes SdcpSetRequest(uint16_t item, uint8_t value);
// True when answer is a successful reply to a get of item carrying two data bytes;
// stores the low one in *value.
bool ParseSdcpGetAnswer(uint16_t item, const Bytes& answer, uint8_t* value);
// True when answer begins as a successful reply concerning item.
bool IsSdcpSetAnswer(uint16_t item, const Bytes& answer);

class SonyProjector {
 public:
  static constexpr uint32_t kAnswerTimeoutMs = 5000;

  explicit SonyProjector(std::string address, uint16_t port = kSonyPort)
      : address_(std::move(address)), port_(port) {}

  // Reads an item; false when there is no connection, no answer or a wrong one.
  bool GetItem(uint16_t item, uint8_t* value);
  // Sets an item. With awaitReply the call waits up to replyTimeoutMs and succeeds on a
  // successful reply; without it success is that of the send.
  bool SetItem(uint16_t item, uint8_t value, bool awaitReply, uint32_t replyTimeoutMs);

 private:
  std::string address_;
  uint16_t port_;
};

}  // namespace orl
