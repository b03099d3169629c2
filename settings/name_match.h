// The case folding of every search by id or display name: the letters A-Z and the
// Latin-1 upper-case letters (U+00C0..U+00DE except U+00D7) fold to lower case; every
// other character must be equal. 8-bit texts are compared as the characters they
// stand for in the 8-bit code page (AnsiToWide).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/text_types.h"

namespace orl {

// An ASCII character folded without a branch on its letter case (names mix cases in
// no pattern a predictor learns).
inline char16_t FoldAsciiChar(unsigned c) {
  return static_cast<char16_t>(c + (static_cast<unsigned>(c - u'A' < 26u) << 5));
}
inline char16_t FoldNameChar(char16_t c) {
  if (c < 0x80) return FoldAsciiChar(c);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  return c;
}
WideString FoldName(const WideString& s);

bool SameName(const WideString& a, const WideString& b);
bool SameName(const AnsiString& a, const AnsiString& b);
bool SameName(const WideString& a, const AnsiString& b);
inline bool SameName(const AnsiString& a, const WideString& b) { return SameName(b, a); }

// A folded search key as a view: the compared side of every search. The folded
// characters must outlive it (a NameKey or a PathKeys holds them).
class FoldedName {
 public:
  FoldedName() = default;
  FoldedName(const char16_t* folded, size_t size) : p_(folded), n_(size), hash_(HashFolded(folded, size)) {}
  FoldedName(const char16_t* folded, size_t size, uint32_t hash) : p_(folded), n_(size), hash_(hash) {}
  bool empty() const { return n_ == 0; }
  // The hash of the folded characters (FoldedHash of every text that matches).
  uint32_t hash() const { return hash_; }
  // FNV-1a over the folded code units taken two at a time (half the chain of
  // multiplications a unit at a time would have); folded(i) gives unit i.
  template <class Folded>
  static uint32_t HashOf(size_t size, Folded&& folded) {
    uint32_t h = 2166136261u;
    size_t i = 0;
    for (; i + 1 < size; i += 2)
      h = (h ^ (static_cast<uint32_t>(folded(i)) | static_cast<uint32_t>(folded(i + 1)) << 16)) * 16777619u;
    if (i < size) h = (h ^ folded(i)) * 16777619u;
    return h;
  }
  static uint32_t HashFolded(const char16_t* folded, size_t size) {
    return HashOf(size, [folded](size_t i) { return folded[i]; });
  }
  // An 8-bit text never has fewer bytes than the code units it stands for.
  bool Matches(const AnsiString& s) const { return s.size() >= n_ && MatchesAnsi(s); }
  bool Matches(const WideString& s) const {
    if (s.size() != n_) return false;
    for (size_t i = 0; i < n_; ++i)
      if (FoldNameChar(s[i]) != p_[i]) return false;
    return true;
  }

 private:
  bool MatchesAnsi(const AnsiString& s) const;

  const char16_t* p_ = nullptr;
  size_t n_ = 0;
  uint32_t hash_ = 0;
};

// The hash a FoldedName of the text would have: texts that match a key hash as it does.
uint32_t FoldedHash(const AnsiString& s);
uint32_t FoldedHash(const WideString& s);

// A search key folded once for many comparisons; short keys need no allocation.
class NameKey {
 public:
  // The characters an 8-bit key stands for in the code page.
  explicit NameKey(const AnsiString& key);
  // A UTF-16 key as it is.
  explicit NameKey(std::u16string_view key);
  explicit NameKey(const WideString& key) : NameKey(std::u16string_view(key)) {}
  NameKey(const NameKey&) = delete;
  NameKey& operator=(const NameKey&) = delete;

  bool empty() const { return size_ == 0; }
  FoldedName view() const { return FoldedName(data(), size_, hash_); }
  operator FoldedName() const { return view(); }  // NOLINT: a key is usable wherever a view is
  bool Matches(const AnsiString& s) const { return view().Matches(s); }
  bool Matches(const WideString& s) const { return view().Matches(s); }

 private:
  static constexpr size_t kInline = 64;
  const char16_t* data() const { return heap_.empty() ? inline_ : heap_.data(); }
  void Fold(std::u16string_view key);

  char16_t inline_[kInline];
  size_t size_ = 0;
  uint32_t hash_ = 0;
  WideString heap_;
};

// A host's UTF-16 path component folded and appended to *out. It is compared in UTF-16:
// an 8-bit id or name matches when the characters it stands for in the code page do,
// and a folder's display name outside the code page matches as it is.
void AppendFoldedPathComponent(std::u16string_view component, WideString* out);

}  // namespace orl
