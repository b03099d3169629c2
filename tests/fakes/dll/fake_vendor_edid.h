// The EDID the fake GPU vendor libraries report for every display: 256 bytes, a base
// block of a made-up monitor ("ORL" 0x5A17, product name "Vendor Panel") announcing
// one extension, and a CTA-861 block with HDR static metadata (ST 2084) and an HDMI
// vendor block with 36-bit deep colour. The tests write its base block into the
// registry and expect the whole EDID back through the vendor path.
#pragma once

#include <cstdint>
#include <cstring>

namespace fakevendor {

inline constexpr unsigned kEdidSize = 256;

inline void FillEdid(uint8_t out[kEdidSize]) {
  std::memset(out, 0, kEdidSize);
  const uint8_t header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  std::memcpy(out, header, 8);
  const unsigned id = ((('O' - 0x40) & 0x1F) << 10) | ((('R' - 0x40) & 0x1F) << 5) | (('L' - 0x40) & 0x1F);
  out[8] = static_cast<uint8_t>(id >> 8);
  out[9] = static_cast<uint8_t>(id & 0xFF);
  out[10] = 0x17;
  out[11] = 0x5A;
  out[12] = 0x2A;  // serial 42
  out[16] = 20;    // week
  out[17] = 33;    // 2023
  out[18] = 1;
  out[19] = 4;
  // Descriptor 1: a detailed timing; descriptor 2: the product name.
  out[54] = 0x02;
  out[55] = 0x3A;
  const char name[13] = {'V', 'e', 'n', 'd', 'o', 'r', ' ', 'P', 'a', 'n', 'e', 'l', '\n'};
  out[72 + 3] = 0xFC;
  std::memcpy(out + 72 + 5, name, 13);
  out[126] = 1;
  uint8_t* cta = out + 128;
  cta[0] = 0x02;
  cta[1] = 0x03;
  const uint8_t blocks[] = {0xE3, 0x06, 0x05, 0x01,                               // HDR static metadata
                            0x67, 0x03, 0x0C, 0x00, 0x10, 0x00, 0x20, 0x00};     // HDMI, 36 bit
  std::memcpy(cta + 4, blocks, sizeof blocks);
  cta[2] = static_cast<uint8_t>(4 + sizeof blocks);
  for (int block = 0; block < 2; ++block) {
    uint8_t sum = 0;
    for (int i = 0; i < 127; ++i) sum = static_cast<uint8_t>(sum + out[block * 128 + i]);
    out[block * 128 + 127] = static_cast<uint8_t>(0x100 - sum);
  }
}

}  // namespace fakevendor
