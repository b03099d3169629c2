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
  for (size_t i = 0;; ++i) {
    if (i == s.size()) return i == n_;
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) return Matches(AnsiToWide(s));
    if (i >= n_ || FoldNameChar(c) != p_[i]) return false;
  }
}

uint32_t FoldedHash(const WideString& s) {
  uint32_t h = FoldedName::kHashStart;
  for (char16_t c : s) h = FoldedName::HashStep(h, FoldNameChar(c));
  return h;
}

uint32_t FoldedHash(const AnsiString& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return FoldedHash(AnsiToWide(s));
  uint32_t h = FoldedName::kHashStart;
  for (unsigned char c : s) h = FoldedName::HashStep(h, FoldNameChar(c));
  return h;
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
