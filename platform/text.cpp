// UTF-8 <-> UTF-16 conversion, the same on every system. The 8-bit code page
// conversions live with each system's layer (posix/ansi_text.cpp, win32/ansi_text.cpp).
#include "platform/env.h"

namespace orl {

namespace {
constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Expects a code point of at most 0x10FFFF that is no surrogate, which Utf8ToWide has checked by
// then. For U+1F600 the rest after subtraction is 0xF600; its upper ten bits (0x3D) give 0xD83D
// and its lower ten (0x200) give 0xDE00.
void AppendCodePoint(WideString* out, uint32_t cp) {
  if (cp < 0x10000) {
    out->push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}
}  // namespace

// Malformed input (stray continuation bytes, overlong forms, surrogates, values past
// U+10FFFF, a sequence cut by the end) becomes U+FFFD, one per offending byte run.
WideString Utf8ToWide(const std::string& s) {
  WideString out;
  // Enough for any input: every byte consumed yields at most one unit, and four bytes yield two.
  out.reserve(s.size());
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    size_t len;
    // min is the smallest value that needs len bytes; C0 80 decodes to 0, below 0x80, and is thus
    // refused as overlong.
    uint32_t cp, min;
    if ((c & 0xE0) == 0xC0) {
      len = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4, cp = c & 0x07, min = 0x10000;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // k counts the bytes accepted so far, the lead byte included. The byte that breaks a sequence
    // is not consumed but read again as a new start: E2 82 41 gives one U+FFFD and then "A".
    size_t k = 1;
    while (k < len && i + k < n && IsContinuation(static_cast<unsigned char>(s[i + k]))) {
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
      ++k;
    }
    if (k < len || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
      i += k;
      continue;
    }
    AppendCodePoint(&out, cp);
    i += len;
  }
  return out;
}

// Unpaired surrogates become U+FFFD.
std::string WideToUtf8(const WideString& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t cp = s[i];
    // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, and the extra step over i skips
    // its second half.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    // U+20AC takes the three-byte branch and becomes E2 82 AC.
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace orl
