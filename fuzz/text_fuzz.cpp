// Fuzz target: the 8-bit and UTF-8 text conversions. Any byte string must convert
// without fault, 8-bit texts must round-trip exactly, and UTF-16 must round-trip
// through UTF-8 with only unpaired surrogates replaced.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/env.h"

namespace {
bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

orl::WideString WithoutUnpairedSurrogates(const orl::WideString& s) {
  orl::WideString out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (IsHigh(s[i]) && i + 1 < s.size() && IsLow(s[i + 1])) {
      out.push_back(s[i]);
      out.push_back(s[++i]);
    } else {
      out.push_back(IsHigh(s[i]) || IsLow(s[i]) ? char16_t(0xFFFD) : s[i]);
    }
  }
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);

  if (orl::WideToAnsi(orl::AnsiToWide(bytes)) != bytes) std::abort();

  // Whatever UTF-8 decodes to encodes back to UTF-8 that decodes the same.
  orl::WideString decoded = orl::Utf8ToWide(bytes);
  if (orl::Utf8ToWide(orl::WideToUtf8(decoded)) != decoded) std::abort();

  orl::WideString units;
  for (size_t i = 0; i + 1 < size; i += 2) units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  if (orl::Utf8ToWide(orl::WideToUtf8(units)) != WithoutUnpairedSurrogates(units)) std::abort();
  // 8-bit output has one byte per character.
  if (orl::WideToAnsi(units).size() > units.size()) std::abort();
  return 0;
}
