// The case folding of every search by id or display name: the letters A-Z and the
// Latin-1 upper-case letters (U+00C0..U+00DE except U+00D7) fold to lower case; every
// other character must be equal. 8-bit texts are compared as the characters they
// stand for in the 8-bit code page (AnsiToWide).
#pragma once

#include "platform/env.h"

namespace orl {

char16_t FoldNameChar(char16_t c);
WideString FoldName(const WideString& s);

bool SameName(const WideString& a, const WideString& b);
bool SameName(const AnsiString& a, const AnsiString& b);
bool SameName(const WideString& a, const AnsiString& b);
inline bool SameName(const AnsiString& a, const WideString& b) { return SameName(b, a); }

// A search key folded once for many comparisons.
class NameKey {
 public:
  explicit NameKey(const AnsiString& key);
  explicit NameKey(const WideString& key);
  bool empty() const { return folded_.empty(); }
  bool Matches(const AnsiString& s) const;
  bool Matches(const WideString& s) const;

 private:
  WideString folded_;
};

}  // namespace orl
