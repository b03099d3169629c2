/*
 * Converts text between UTF-8, UTF-16 and Windows-1252, turns bytes into hexadecimal and back,
 * splits strings and compares names. The conversions meet at the code point: NextCodePoint reads
 * UTF-8 for FromUtf8 and Utf8ToCp1252, and AppendUtf8 writes it for ToUtf8 and Cp1252ToUtf8. Bad
 * input to the Unicode decoders becomes U+FFFD, while Utf8ToCp1252 and FromHex return false. The
 * functions share only constant tables, so no order of calls is needed.
 */
#include "text.h"

namespace orlcli {

namespace {

// Windows-1252 bytes 0x80-0x9F; 0 marks the five unassigned ones, which keep their code.
const char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes one to four bytes by the size of cp, without checking for surrogates; callers must not
// pass them. U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string* out, uint32_t cp) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

char16_t Fold(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  // In Latin-1 the capitals C0 to DE also lie 32 below their small letters; D7 is the
  // multiplication sign and has no case.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  return c;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes one code point from UTF-8 at s[i]; advances i. Invalid input gives U+FFFD.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
  // Unsigned, because a plain char may be negative from 0x80 up. One byte is consumed here in
  // every case, so the callers' loops always advance.
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so the next call starts at it: E2 41 gives U+FFFD and
    // then "A".
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  static const uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms and encoded surrogates: E0 80 80 decodes to 0, below the 0x800 that
  // three bytes must reach.
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

}  // namespace

Text FromUtf8(const std::string& utf8) {
  Text out;
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp = NextCodePoint(utf8, i);
    if (cp >= 0x10000) {
      // Surrogate pair: U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00.
      cp -= 0x10000;
      out.push_back(static_cast<orlChar>(0xD800 | (cp >> 10)));
      out.push_back(static_cast<orlChar>(0xDC00 | (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<orlChar>(cp));
    }
  }
  return out;
}

std::string ToUtf8(const orlChar* text, size_t length) {
  std::string out;
  for (size_t i = 0; i < length; ++i) {
    uint32_t c = static_cast<uint16_t>(text[i]);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length) {
      uint32_t d = static_cast<uint16_t>(text[i + 1]);
      if (d >= 0xDC00 && d <= 0xDFFF) {
        AppendUtf8(&out, 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00));
        // The low surrogate was used up with the high one, so it is skipped here besides the
        // loop's own step.
        ++i;
        continue;
      }
    }
    AppendUtf8(&out, c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c);
  }
  return out;
}

std::string U16ToUtf8(const std::u16string& t) {
  // Copied unit by unit because the element type differs, so that one encoder serves both string
  // types.
  Text copy(t.begin(), t.end());
  return ToUtf8(copy);
}

std::string Cp1252ToUtf8(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    uint32_t cp = c;
    // Bytes outside 80 to 9F equal their code points; a zero entry leaves cp as the byte itself.
    if (c >= 0x80 && c < 0xA0 && kCp1252High[c - 0x80]) cp = kCp1252High[c - 0x80];
    AppendUtf8(&out, cp);
  }
  return out;
}

bool Utf8ToCp1252(const std::string& utf8, std::string* out) {
  out->clear();
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp = NextCodePoint(utf8, i);
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out->push_back(static_cast<char>(cp));
      continue;
    }
    bool found = false;
    for (int k = 0; k < 32 && !found; ++k) {
      // The zero test keeps unassigned slots from matching. U+20AC sits at index 0 and becomes
      // byte 80.
      if (kCp1252High[k] && kCp1252High[k] == cp) {
        out->push_back(static_cast<char>(0x80 + k));
        found = true;
      }
    }
    // U+FFFD is not in the table, so undecodable input fails here too. The out string then holds
    // only the part converted so far.
    if (!found) return false;
  }
  return true;
}

std::string ToHex(const Bytes& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

bool FromHex(const std::string& hex, Bytes* out) {
  out->clear();
  // The first digit of an open pair, or -1 between pairs.
  int high = -1;
  for (char c : hex) {
    if (c == ' ' || c == ':' || c == '\t' || c == '\n' || c == '\r') {
      if (high >= 0) return false;  // a blank inside a pair
      continue;
    }
    int d = HexDigit(c);
    if (d < 0) return false;
    if (high < 0) {
      high = d;
    } else {
      out->push_back(static_cast<char>(high << 4 | d));
      high = -1;
    }
  }
  // An odd digit left over fails; empty input succeeds with no bytes.
  return high < 0;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t cut = text.find(separator, start);
    // A separator at the end leaves start equal to the size, which substr accepts, giving a last
    // empty piece. Empty text gives one empty piece.
    out.push_back(text.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
    if (cut == std::string::npos) return out;
    start = cut + 1;
  }
}

bool SameName(const std::u16string& a, const std::u16string& b) {
  // Fold maps one unit to one unit, so names of different length can never match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

}  // namespace orlcli
