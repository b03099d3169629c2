#include "settings/name_match.h"

namespace orl {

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

// Ids are nearly always ASCII, which maps one byte to one code unit in every 8-bit code
// page; the text is converted only when a byte above 0x7F appears.
bool FoldedName::MatchesAnsi(const AnsiString& s) const {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(s.data());
  const size_t size = s.size();
  const char16_t* key = p_;
  const size_t n = n_;
  const size_t common = size < n ? size : n;
  for (size_t i = 0; i < common; ++i) {
    const unsigned c = bytes[i];
    if (c >= 0x80) return Matches(AnsiToWide(s));
    if (FoldAsciiChar(c) != key[i]) return false;
  }
  if (size == n) return true;
  // The key's characters are all matched by ASCII bytes, each standing for one: an
  // ASCII byte after them makes the text longer than the key, a byte above 0x7F may
  // stand for nothing at all.
  return size > n && bytes[n] >= 0x80 && Matches(AnsiToWide(s));
}

uint32_t FoldedHash(const WideString& s) {
  return FoldedName::HashOf(s.size(), [&s](size_t i) { return FoldNameChar(s[i]); });
}

uint32_t FoldedHash(const AnsiString& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return FoldedHash(AnsiToWide(s));
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(s.data());
  return FoldedName::HashOf(s.size(), [bytes](size_t i) { return FoldAsciiChar(bytes[i]); });
}

void NameKey::Fold(std::u16string_view key) {
  size_ = key.size();
  char16_t* out = inline_;
  if (size_ > kInline) {
    heap_.resize(size_);
    out = heap_.data();
  }
  for (size_t i = 0; i < size_; ++i) out[i] = FoldNameChar(key[i]);
  hash_ = FoldedName::HashFolded(out, size_);
}

NameKey::NameKey(std::u16string_view key) { Fold(key); }

NameKey::NameKey(const AnsiString& key) {
  for (unsigned char c : key) {
    if (c >= 0x80) {
      const WideString wide = AnsiToWide(key);
      Fold(wide);
      return;
    }
  }
  // ASCII: one code unit per byte.
  size_ = key.size();
  char16_t* out = inline_;
  if (size_ > kInline) {
    heap_.resize(size_);
    out = heap_.data();
  }
  for (size_t i = 0; i < size_; ++i) out[i] = FoldNameChar(static_cast<unsigned char>(key[i]));
  hash_ = FoldedName::HashFolded(out, size_);
}

void AppendFoldedPathComponent(std::u16string_view component, WideString* out) {
  for (char16_t c : component) out->push_back(FoldNameChar(c));
}

}  // namespace orl
