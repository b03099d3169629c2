// Decoding of EDID bytes: the identity of a monitor, its display name, whether it
// accepts HDR (SMPTE ST 2084) signals and its deepest colour depth.
//
// Pure functions over a byte string of any length; they keep no state and are safe for
// concurrent use. No checksum is verified. Every read stays inside the bytes given and
// inside the 128-byte block it belongs to: an EDID shorter than the 128-byte base block
// does not decode, has no name, no HDR and 8 bits per channel.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/text_types.h"

namespace orl {

inline constexpr size_t kEdidBlockSize = 128;
// Offset of the base block's extension-block count.
inline constexpr size_t kEdidExtensionCountOffset = 126;

// What DecodeEdid reads from the base block.
struct DecodedEdid {
  std::string manufacturer;  // the three letters of the manufacturer id, e.g. "GSM"
  uint16_t productCode = 0;
  uint32_t serialNumber = 0;
  uint8_t week = 0;
  uint8_t year = 0;
  // One line per text descriptor (product name, data string, serial number) in block
  // order: label, a tab and the text; the remaining lines are empty.
  std::array<std::string, 4> identityLines;
};

// True when edid starts with the 8-byte EDID header, holds a whole base block and its
// manufacturer's first letter is non-zero; *out then receives the fields. On failure
// *out is left as it was.
bool DecodeEdid(const Bytes& edid, DecodedEdid* out);

// True when both EDIDs decode and name the same manufacturer, product, serial number,
// week, year and identity lines. Timings, extension blocks and checksums do not count.
bool EdidSameMonitor(const Bytes& a, const Bytes& b);

// The monitor's display name: its short vendor name followed by the text of its
// product-name and data-string descriptors, the vendor's own name taken out of that
// text first so that it occurs once. Empty when the descriptors give no text.
WideString EdidDisplayName(const Bytes& edid);

// The same name when the caller has already looked the vendor up: vendorName is what
// FindPnpVendorName gave for the EDID's manufacturer letters (nullptr for an id the
// table lacks), so that one decode searches the table once.
WideString EdidDisplayName(const Bytes& edid, const char* vendorName);

// True when the last CTA-861 revision 3 extension with an HDR static metadata block
// announces the SMPTE ST 2084 transfer function.
bool EdidSupportsHdr(const Bytes& edid);

// 8, 10, 12 or 16: the deep-colour bits of the last HDMI vendor-specific data block
// that sets one; 8 when none does.
int EdidMaxBitDepth(const Bytes& edid);

}  // namespace orl
