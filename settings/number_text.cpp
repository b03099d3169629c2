/*
 * Parses decimal text, narrow or wide, into bounded integers and formats integers back. Both
 * widths share one template that accumulates in 64 bits and checks the caller's limits last, so
 * the 32-bit forms can narrow its result without loss.
 */
#include "settings/number_text.h"

#include <limits>

namespace orl {

namespace {

template <class Char>
std::optional<int64_t> ParseBounded(const std::basic_string<Char>& text, int64_t lo, int64_t hi) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == Char('-') || text[i] == Char('+'))) {
    negative = text[i] == Char('-');
    ++i;
  }
  // Refuses empty text and a sign with no digit after it.
  if (i == text.size()) return std::nullopt;
  // Accumulate as a negative number so that the lowest value fits.
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    const Char c = text[i];
    if (c < Char('0') || c > Char('9')) return std::nullopt;
    const int digit = static_cast<int>(c - Char('0'));
    // Tests before multiplying, since signed overflow is undefined. The division truncates toward
    // zero: with v at -922337203685477580, digit 8 passes and gives exactly the lowest value,
    // while digit 9 is refused.
    if (v < (std::numeric_limits<int64_t>::min() + digit) / 10) return std::nullopt;
    v = v * 10 - digit;
  }
  if (!negative) {
    // The lowest value has no positive counterpart, so 9223372036854775808 without a minus is
    // refused before the negation.
    if (v == std::numeric_limits<int64_t>::min()) return std::nullopt;
    v = -v;
  }
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

}  // namespace

std::optional<int32_t> ParseInt32(const AnsiString& text) {
  auto v = ParseBounded(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  if (!v) return std::nullopt;
  return static_cast<int32_t>(*v);
}

std::optional<int64_t> ParseInt64(const AnsiString& text) {
  return ParseBounded(text, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

std::optional<int32_t> ParseInt32(const WideString& text) {
  auto v = ParseBounded(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  if (!v) return std::nullopt;
  return static_cast<int32_t>(*v);
}

std::optional<int64_t> ParseInt64(const WideString& text) {
  return ParseBounded(text, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

AnsiString DecimalText(int64_t value) { return std::to_string(value); }

}  // namespace orl
