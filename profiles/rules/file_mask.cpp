/*
 * Decides whether a text fits a wildcard mask in up to two attempts with one iterative matcher,
 * first on the whole strings and then on the parts around each one's last dot.
 */
#include "profiles/rules/file_mask.h"

#include "settings/name_match.h"

namespace orl {

namespace {

// Wildcard match without recursion: on a mismatch fall back to the last '*' and let
// it swallow one more character.
bool FitsWhole(const char16_t* t, size_t tn, const char16_t* m, size_t mn) {
  size_t ti = 0, mi = 0;
  size_t starM = WideString::npos, starT = 0;
  while (ti < tn) {
    if (mi < mn && m[mi] == u'*') {
      starM = mi++;
      starT = ti;
    } else if (mi < mn && (m[mi] == u'?' || FoldNameChar(m[mi]) == FoldNameChar(t[ti]))) {
      ++mi;
      ++ti;
    } else if (starM != WideString::npos) {
      // With text "aab" and mask "*ab" the b fails against the second a; the mask returns to just
      // after the star and the text resumes at index 1, where "ab" fits.
      mi = starM + 1;
      ti = ++starT;
    } else {
      return false;
    }
  }
  while (mi < mn && m[mi] == u'*') ++mi;
  return mi == mn;
}

bool Fits(const WideString& text, const WideString& mask) {
  return FitsWhole(text.data(), text.size(), mask.data(), mask.size());
}

void SplitAtLastDot(const WideString& s, WideString* name, WideString* ext) {
  size_t dot = s.rfind(u'.');
  if (dot == WideString::npos) {
    *name = s;
    ext->clear();
  } else {
    *name = s.substr(0, dot);
    *ext = s.substr(dot + 1);
  }
}

}  // namespace

bool MatchesFileMask(const WideString& text, const WideString& mask) {
  if (mask == u"*.*") return true;
  if (Fits(text, mask)) return true;
  WideString textName, textExt, maskName, maskExt;
  SplitAtLastDot(text, &textName, &textExt);
  SplitAtLastDot(mask, &maskName, &maskExt);
  // Lets "a.*" accept "a": the missing extension is empty, and a lone star fits an empty text.
  return Fits(textExt, maskExt) && Fits(textName, maskName);
}

}  // namespace orl
