// Small synthetic EDIDs for the display tests: a base block with chosen identity fields
// and text descriptors, and CTA-861 extension blocks made of chosen data blocks.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/env.h"

namespace orltest {

using orl::Bytes;

inline constexpr uint8_t kProductName = 0xFC;
inline constexpr uint8_t kDataString = 0xFE;
inline constexpr uint8_t kSerialText = 0xFF;

struct BaseFields {
  std::string letters = "DEL";  // manufacturer id
  uint16_t product = 0x413C;
  uint32_t serial = 12345;
  uint8_t week = 10, year = 30;
  // Text descriptors in block order (type, text up to 13 bytes as written).
  std::vector<std::pair<uint8_t, std::string>> texts = {{kProductName, "DELL U2518D\n"}};
  uint8_t extensions = 0;  // byte 126
};

inline Bytes BaseBlock(const BaseFields& f) {
  Bytes b(128, '\0');
  const char header[8] = {0, '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', 0};
  b.replace(0, 8, header, 8);
  auto code = [&](int i) { return f.letters.size() > size_t(i) ? (f.letters[i] - 0x40) & 0x1F : 0; };
  const uint16_t id = static_cast<uint16_t>((code(0) << 10) | (code(1) << 5) | code(2));
  b[8] = static_cast<char>(id >> 8);
  b[9] = static_cast<char>(id & 0xFF);
  b[10] = static_cast<char>(f.product & 0xFF);
  b[11] = static_cast<char>(f.product >> 8);
  for (int i = 0; i < 4; ++i) b[12 + i] = static_cast<char>((f.serial >> (8 * i)) & 0xFF);
  b[16] = static_cast<char>(f.week);
  b[17] = static_cast<char>(f.year);
  b[18] = 1;
  b[19] = 4;
  // Descriptor slots that carry no text hold a detailed timing (non-zero pixel clock).
  const size_t slots[4] = {54, 72, 90, 108};
  for (size_t s = 0; s < 4; ++s) {
    if (s < f.texts.size()) {
      b[slots[s] + 3] = static_cast<char>(f.texts[s].first);
      Bytes text = f.texts[s].second.substr(0, 13);
      text.resize(13, ' ');
      b.replace(slots[s] + 5, 13, text);
    } else {
      b[slots[s]] = 0x3A;
      b[slots[s] + 1] = 0x02;
    }
  }
  b[126] = static_cast<char>(f.extensions);
  return b;
}

// A CTA-861 extension of the given revision holding the data blocks one after another;
// the detailed timings start right behind them unless timingsOffset says otherwise.
inline Bytes CtaBlock(const std::vector<Bytes>& dataBlocks, uint8_t revision = 3, int timingsOffset = -1) {
  Bytes b(128, '\0');
  b[0] = 0x02;
  b[1] = static_cast<char>(revision);
  Bytes body;
  for (const Bytes& d : dataBlocks) body += d;
  b.replace(4, body.size(), body);
  b[2] = static_cast<char>(timingsOffset >= 0 ? timingsOffset : static_cast<int>(4 + body.size()));
  return b;
}

// Extended tag 6: HDR static metadata with the SMPTE ST 2084 bit set or not.
inline Bytes HdrStaticMetadata(bool st2084) {
  return Bytes{'\xE3', '\x06', static_cast<char>(st2084 ? 0x05 : 0x01), '\x01'};
}

// An HDMI vendor-specific data block (OUI 00-0C-03) whose payload has payloadLength
// bytes, the sixth of them holding the deep-colour flags.
inline Bytes HdmiVendorBlock(uint8_t flags, int payloadLength = 7) {
  Bytes b(1 + payloadLength, '\0');
  b[0] = static_cast<char>(0x60 | payloadLength);
  b[1] = 0x03;
  b[2] = 0x0C;
  b[3] = 0x00;
  b[4] = 0x10;  // physical address 1.0.0.0
  if (payloadLength >= 6) b[6] = static_cast<char>(flags);
  return b;
}

inline Bytes ReadFixture(const std::string& name) {
  Bytes out;
  orl::Env::Default()->ReadFile(orl::Utf8ToWide(std::string(ORL_SOURCE_DIR) + "/tests/data/edid/" + name), &out);
  return out;
}

}  // namespace orltest
