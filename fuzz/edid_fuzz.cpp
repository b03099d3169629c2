// Feeds arbitrary bytes to the EDID decoders. The input is split at its middle into two
// EDIDs for the identity comparison; each decoder sees the whole input as well.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "displays/edid.h"
#include "orlSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const orl::Bytes all(reinterpret_cast<const char*>(data), size);
  orl::DecodedEdid decoded;
  const bool ok = orl::DecodeEdid(all, &decoded);
  if (ok && decoded.manufacturer.size() != 3) __builtin_trap();
  const int depth = orl::EdidMaxBitDepth(all);
  if (depth != 8 && depth != 10 && depth != 12 && depth != 16) __builtin_trap();
  (void)orl::EdidSupportsHdr(all);
  (void)orl::EdidDisplayName(all);
  if (ok != orl::EdidSameMonitor(all, all)) __builtin_trap();
  const orl::Bytes a = all.substr(0, size / 2), b = all.substr(size / 2);
  (void)orl::EdidSameMonitor(a, b);
  // The export hosts call on EDID files: the same answer, its texts cut to their fields.
  orlEdidInfo info;
  std::memset(&info, 0x5A, sizeof info);
  const bool exported = orlSettings_DecodeEdid(data, static_cast<int32_t>(size), &info) != 0;
  if (exported != ok) __builtin_trap();
  if (exported && (info.bitDepth != depth || info.manufacturer[3] != '\0')) __builtin_trap();
  return 0;
}
