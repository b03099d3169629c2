#include "displays/edid.h"

#include <cstring>

#include "displays/pnp_vendors.h"
#include "settings/name_match.h"

namespace orl {

namespace {

constexpr unsigned char kHeader[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
constexpr size_t kDescriptorOffsets[4] = {54, 72, 90, 108};
constexpr size_t kDescriptorTextOffset = 5;
constexpr size_t kDescriptorTextLength = 13;

uint8_t At(const Bytes& b, size_t i) { return static_cast<uint8_t>(b[i]); }

bool HasBaseBlock(const Bytes& edid) { return edid.size() >= kEdidBlockSize; }

bool HasHeader(const Bytes& edid) {
  return HasBaseBlock(edid) && std::memcmp(edid.data(), kHeader, sizeof kHeader) == 0;
}

// Bits 2-6 of byte 8: the first letter's code, zero when no manufacturer is named.
bool HasManufacturer(const Bytes& edid) { return ((At(edid, 8) >> 2) & 0x1F) != 0; }

bool Decodable(const Bytes& edid) { return HasHeader(edid) && HasManufacturer(edid); }

std::string ManufacturerLetters(const Bytes& edid) {
  const uint8_t hi = At(edid, 8), lo = At(edid, 9);
  std::string s(3, '\0');
  s[0] = static_cast<char>(((hi >> 2) & 0x1F) | 0x40);
  s[1] = static_cast<char>((((hi & 0x03) << 3) | (lo >> 5)) | 0x40);
  s[2] = static_cast<char>((lo & 0x1F) | 0x40);
  return s;
}

// Characters with codes 0 to 32 are trimmed from descriptor texts and names.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }
bool IsBlankOrControl(char16_t c) { return c <= 32; }

template <class S>
S Trimmed(const S& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlankOrControl(s[b])) ++b;
  while (e > b && IsBlankOrControl(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The type byte of a text descriptor (0xFC, 0xFE, 0xFF...), or 0 for any other block.
uint8_t TextDescriptorType(const Bytes& edid, size_t offset) {
  if (At(edid, offset) != 0 || At(edid, offset + 1) != 0 || At(edid, offset + 2) != 0) return 0;
  return At(edid, offset + 3);
}

// Bytes 5-17 of the descriptor, cut before the first line feed and trimmed.
std::string DescriptorText(const Bytes& edid, size_t offset) {
  std::string text = edid.substr(offset + kDescriptorTextOffset, kDescriptorTextLength);
  size_t lf = text.find('\n');
  if (lf != std::string::npos) text.resize(lf);
  return Trimmed(text);
}

const char* IdentityLabel(uint8_t type) {
  switch (type) {
    case 0xFC: return "product name";
    case 0xFE: return "data string";
    case 0xFF: return "serial number";
    default: return nullptr;
  }
}

// The first position of needle in haystack, letters compared as searches compare names.
size_t FindFolded(const WideString& haystack, const WideString& needle) {
  if (needle.empty() || needle.size() > haystack.size()) return WideString::npos;
  for (size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() && FoldNameChar(haystack[i + k]) == FoldNameChar(needle[k])) ++k;
    if (k == needle.size()) return i;
  }
  return WideString::npos;
}

void CollapseBlankRuns(WideString* s) {
  WideString out;
  out.reserve(s->size());
  for (char16_t c : *s) {
    if (c == u' ' && !out.empty() && out.back() == u' ') continue;
    out.push_back(c);
  }
  *s = std::move(out);
}

// Removes the first case-insensitive occurrence of what; false when there is none.
bool EraseFirstFolded(WideString* name, const WideString& what) {
  size_t at = FindFolded(*name, what);
  if (at == WideString::npos) return false;
  name->erase(at, what.size());
  CollapseBlankRuns(name);
  return true;
}

// Calls visit(block, offset of header) for every data-block header of every CTA-861
// revision 3 extension, in order; the block is the extension's 128 bytes. visit returns
// false to end the walk of that extension. The extension count comes from the length of
// the bytes, not from the base block's count, and every header lies inside its block.
template <class Visit>
void WalkCtaDataBlocks(const Bytes& edid, Visit visit) {
  const size_t blocks = edid.size() / kEdidBlockSize;
  for (size_t i = 1; i < blocks; ++i) {
    const Bytes block = edid.substr(i * kEdidBlockSize, kEdidBlockSize);
    if (At(block, 0) != 0x02 || At(block, 1) != 0x03) continue;
    const size_t timings = At(block, 2);
    if (timings == 0) continue;
    const size_t end = timings < kEdidBlockSize ? timings : kEdidBlockSize;
    for (size_t pos = 4; pos < end; pos += (At(block, pos) & 0x1F) + 1) {
      if (!visit(block, pos)) break;
    }
  }
}

}  // namespace

bool DecodeEdid(const Bytes& edid, DecodedEdid* out) {
  if (!Decodable(edid)) return false;
  DecodedEdid d;
  d.manufacturer = ManufacturerLetters(edid);
  d.productCode = static_cast<uint16_t>(At(edid, 10) | (At(edid, 11) << 8));
  d.serialNumber = static_cast<uint32_t>(At(edid, 12)) | (static_cast<uint32_t>(At(edid, 13)) << 8) |
                   (static_cast<uint32_t>(At(edid, 14)) << 16) | (static_cast<uint32_t>(At(edid, 15)) << 24);
  d.week = At(edid, 16);
  d.year = At(edid, 17);
  size_t line = 0;
  for (size_t offset : kDescriptorOffsets) {
    const char* label = IdentityLabel(TextDescriptorType(edid, offset));
    if (!label) continue;
    d.identityLines[line++] = std::string(label) + '\t' + DescriptorText(edid, offset);
  }
  *out = std::move(d);
  return true;
}

bool EdidSameMonitor(const Bytes& a, const Bytes& b) {
  DecodedEdid x, y;
  if (!DecodeEdid(a, &x) || !DecodeEdid(b, &y)) return false;
  return x.manufacturer == y.manufacturer && x.productCode == y.productCode &&
         x.serialNumber == y.serialNumber && x.week == y.week && x.year == y.year &&
         x.identityLines == y.identityLines;
}

WideString EdidDisplayName(const Bytes& edid) {
  if (!HasBaseBlock(edid)) return {};
  return EdidDisplayName(edid, HasManufacturer(edid) ? FindPnpVendorName(ManufacturerLetters(edid)) : nullptr);
}

WideString EdidDisplayName(const Bytes& edid, const char* vendorName) {
  if (!HasBaseBlock(edid)) return {};
  // The name does not require the header: some drivers report a damaged one.
  WideString vendor;
  if (HasManufacturer(edid)) vendor = vendorName ? Utf8ToWide(vendorName) : AnsiToWide(ManufacturerLetters(edid));
  WideString name;
  for (size_t offset : kDescriptorOffsets) {
    const uint8_t type = TextDescriptorType(edid, offset);
    if (type != 0xFC && type != 0xFE) continue;
    if (!name.empty()) name.push_back(u' ');
    name += AnsiToWide(DescriptorText(edid, offset));
  }
  if (!vendor.empty() && !EraseFirstFolded(&name, vendor) && vendor == u"LG-Philips") {
    EraseFirstFolded(&name, u"LGPhilips");
  }
  name = Trimmed(name);
  if (vendor.empty() || name.empty()) return {};
  return vendor + u" " + name;
}

bool EdidSupportsHdr(const Bytes& edid) {
  if (!Decodable(edid)) return false;
  bool hdr = false;
  WalkCtaDataBlocks(edid, [&](const Bytes& block, size_t pos) {
    // Extended tag 0x06: HDR static metadata; bit 2 of its first byte is ST 2084.
    if (At(block, pos) >= 0xE0 && pos + 2 < kEdidBlockSize && At(block, pos + 1) == 0x06) {
      hdr = (At(block, pos + 2) & 0x04) != 0;
      return false;
    }
    return true;
  });
  return hdr;
}

int EdidMaxBitDepth(const Bytes& edid) {
  if (!Decodable(edid)) return 8;
  int depth = 8;
  WalkCtaDataBlocks(edid, [&](const Bytes& block, size_t pos) {
    const uint8_t h = At(block, pos);
    // Tag 3, vendor-specific, with the HDMI Licensing identifier 00-0C-03 and a payload
    // long enough to hold the deep-colour flags in its sixth byte.
    if (h >= 0x60 && h <= 0x7F && (h & 0x1F) > 5 && pos + 6 < kEdidBlockSize &&
        At(block, pos + 1) == 0x03 && At(block, pos + 2) == 0x0C && At(block, pos + 3) == 0x00) {
      const uint8_t flags = At(block, pos + 6);
      if (flags & 0x40) depth = 16;
      else if (flags & 0x20) depth = 12;
      else if (flags & 0x10) depth = 10;
    }
    return true;
  });
  return depth;
}

}  // namespace orl
