// Export: decoding EDID bytes a host holds (a file, a capture), independent of any
// handle or connected monitor.
#include <algorithm>
#include <cstring>

#include "displays/edid.h"
#include "displays/pnp_vendors.h"
#include "library/export_boundary.h"

using namespace orl;

namespace {

// Copies text into a fixed 8-bit field, cut to fit, always NUL-terminated.
template <size_t N>
void CopyCut(char (&field)[N], const std::string& text) {
  // One element is held back for the terminator: with N = 4, a five-character text is cut to three
  // characters and the NUL goes to index 3.
  const size_t n = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

template <size_t N>
void CopyCut(orlChar (&field)[N], const WideString& text) {
  const size_t n = std::min(text.size(), N - 1);
  for (size_t i = 0; i < n; ++i) field[i] = static_cast<orlChar>(text[i]);
  field[n] = 0;
}

}  // namespace

extern "C" {

ORL_API orlBool ORL_CALL orlSettings_DecodeEdid(const void* edid, int32_t size, orlEdidInfo* info) {
  return GuardedCall("orlSettings_DecodeEdid", ORL_FALSE, [&]() -> orlBool {
    if (!edid || size <= 0 || !info) return ORL_FALSE;
    const Bytes bytes(static_cast<const char*>(edid), static_cast<size_t>(size));
    DecodedEdid decoded;
    if (!DecodeEdid(bytes, &decoded)) return ORL_FALSE;
    orlEdidInfo out;
    std::memset(&out, 0, sizeof out);
    CopyCut(out.manufacturer, decoded.manufacturer);
    // One search of the vendor table serves both the vendor field and the display name.
    const char* vendor = FindPnpVendorName(decoded.manufacturer);
    if (vendor) CopyCut(out.vendor, std::string(vendor));
    out.productCode = decoded.productCode;
    out.serialNumber = decoded.serialNumber;
    out.week = decoded.week;
    out.year = decoded.year;
    for (size_t i = 0; i < decoded.identityLines.size(); ++i) CopyCut(out.identityLines[i], decoded.identityLines[i]);
    CopyCut(out.displayName, EdidDisplayName(bytes, vendor));
    out.supportsHdr = EdidSupportsHdr(bytes) ? ORL_TRUE : ORL_FALSE;
    out.bitDepth = EdidMaxBitDepth(bytes);
    *info = out;
    return ORL_TRUE;
  });
}

}  // extern "C"
