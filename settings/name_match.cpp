#include "settings/name_match.h"

namespace orl {

char16_t FoldNameChar(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  return c;
}

WideString FoldName(const WideString& s) {
  WideString out(s);
  for (char16_t& c : out) c = FoldNameChar(c);
  return out;
}

bool SameName(const WideString& a, const WideString& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldNameChar(a[i]) != FoldNameChar(b[i])) return false;
  return true;
}

bool SameName(const AnsiString& a, const AnsiString& b) { return NameKey(a).Matches(b); }

bool SameName(const WideString& a, const AnsiString& b) { return NameKey(a).Matches(b); }

NameKey::NameKey(const AnsiString& key) : folded_(FoldName(AnsiToWide(key))) {}

NameKey::NameKey(const WideString& key) : folded_(FoldName(key)) {}

bool NameKey::Matches(const WideString& s) const {
  if (s.size() != folded_.size()) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (FoldNameChar(s[i]) != folded_[i]) return false;
  return true;
}

// Ids are nearly always ASCII, which maps one byte to one code unit in every 8-bit code
// page; the text is converted only when a byte above 0x7F appears.
bool NameKey::Matches(const AnsiString& s) const {
  for (size_t i = 0;; ++i) {
    if (i == s.size()) return i == folded_.size();
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) return Matches(AnsiToWide(s));
    if (i >= folded_.size() || FoldNameChar(c) != folded_[i]) return false;
  }
}

}  // namespace orl
