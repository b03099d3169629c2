/*
 * Converts between raw bytes and base64 text, three bytes to four digits. The encoder writes whole
 * groups first and then a padded rest; the decoder shifts six-bit digits into an accumulator and
 * hands its result over only once the whole text has passed. Neither keeps state between calls.
 */
#include "services/base64.h"

namespace orl {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives 0 to 63, or -1 for any other character. "=" is -1 too, so the decoder must deal with
// padding and line breaks before it calls this.
int DigitValue(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string Base64Encode(const Bytes& data) {
  std::string out;
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((data.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    // The uint8_t casts keep a byte of 0x80 or more from being sign-extended over its neighbours.
    uint32_t n = (uint8_t(data[i]) << 16) | (uint8_t(data[i + 1]) << 8) | uint8_t(data[i + 2]);
    out += kAlphabet[n >> 18];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  size_t rest = data.size() - i;
  if (rest == 1) {
    // Eight bits need two digits, the second filled up with zero bits: "A" (0x41) gives 16 and 16,
    // so "QQ==".
    uint32_t n = uint8_t(data[i]) << 16;
    out += kAlphabet[n >> 18];
    out += kAlphabet[(n >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    uint32_t n = (uint8_t(data[i]) << 16) | (uint8_t(data[i + 1]) << 8);
    out += kAlphabet[n >> 18];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += '=';
  }
  return out;
}

bool Base64Decode(const std::string& text, Bytes* out) {
  out->clear();
  Bytes result;
  result.reserve(text.size() / 4 * 3);
  uint32_t group = 0;
  int digits = 0;   // digits collected in the current group
  int padding = 0;  // "=" seen; only more "=" and line breaks may follow
  for (unsigned char c : text) {
    if (c == '\r' || c == '\n') continue;
    if (c == '=') {
      // Padding completes a group of two or three digits.
      if (digits + padding < 2) return false;
      ++padding;
      // "QQ===" fails here: two digits and three paddings make five.
      if (digits + padding > 4) return false;
      continue;
    }
    int v = DigitValue(c);
    if (v < 0 || padding > 0) return false;
    group = (group << 6) | uint32_t(v);
    if (++digits == 4) {
      result += char(group >> 16);
      result += char((group >> 8) & 0xFF);
      result += char(group & 0xFF);
      group = 0;
      digits = 0;
    }
  }
  if (padding > 0) {
    if (digits + padding != 4) return false;
  } else if (digits != 0) {
    return false;
  }
  // The bits that only filled up the last digit are shifted out: "QQ==" leaves 16 * 64 + 16 =
  // 1040, and 1040 >> 4 is 65, "A". Three digits hold 18 bits, of which the top 16 count.
  if (digits == 2) {
    result += char(group >> 4);
  } else if (digits == 3) {
    result += char(group >> 10);
    result += char((group >> 2) & 0xFF);
  }
  *out = std::move(result);
  return true;
}

}  // namespace orl
