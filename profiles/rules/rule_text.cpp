#include "profiles/rules/rule_text.h"

#include <cstddef>

#include "settings/name_match.h"

namespace orl {

namespace {
bool IsLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }
bool IsQuote(char16_t c) { return c == u'"' || c == u'\''; }
}  // namespace

WideString RemoveRuleComments(const WideString& text) {
  // Removals run from the end of each line towards its start: a "//" cuts the line
  // there, and a cut never forms a new "//" with what stands before it ("///" keeps
  // "/"). One backward pass per line finds where the line is cut, so the cost stays
  // linear in the length of the text.
  WideString out;
  out.reserve(text.size());
  size_t lineStart = 0;
  while (lineStart <= text.size()) {
    size_t lineEnd = lineStart;
    while (lineEnd < text.size() && !IsLineBreak(text[lineEnd])) ++lineEnd;
    size_t cut = lineEnd;
    for (size_t i = lineEnd; i-- > lineStart;) {
      if (text[i] == u'/' && i + 1 < cut && text[i + 1] == u'/') cut = i;
    }
    out.append(text, lineStart, cut - lineStart);
    if (lineEnd == text.size()) break;
    out.push_back(text[lineEnd]);
    lineStart = lineEnd + 1;
  }
  return out;
}

WideString RemoveRuleBlanks(const WideString& text) {
  WideString out;
  out.reserve(text.size());
  char16_t quote = 0;
  for (char16_t c : text) {
    if (quote) {
      out.push_back(c);
      if (c == quote) quote = 0;
      continue;
    }
    if (c == u' ' || c == u'\t' || IsLineBreak(c) || c > 255) continue;
    if (IsQuote(c)) quote = c;
    out.push_back(c);
  }
  return out;
}

WideString PreprocessRuleText(const WideString& rules) {
  return RemoveRuleBlanks(RemoveRuleComments(FoldName(rules)));
}

WideString ReplaceAllText(const WideString& text, const WideString& from, const WideString& to) {
  if (from.empty()) return text;
  WideString out;
  out.reserve(text.size());
  size_t pos = 0;
  for (;;) {
    size_t hit = text.find(from, pos);
    if (hit == WideString::npos) break;
    out.append(text, pos, hit - pos);
    out.append(to);
    pos = hit + from.size();
  }
  out.append(text, pos, WideString::npos);
  return out;
}

WideString RenameZoomFields(const WideString& text) {
  static const char16_t* const kSteps[][2] = {
      {u"srcwidth", u"uncroppedsrcwidth"},
      {u"srcheight", u"uncroppedsrcheight"},
      {u"croppeduncroppedsrcwidth", u"croppedsrcwidth"},
      {u"croppeduncroppedsrcheight", u"croppedsrcheight"},
      {u"targetwidth", u"uncroppedtargetwidth"},
      {u"targetheight", u"uncroppedtargetheight"},
      {u"croppeduncroppedtargetwidth", u"croppedtargetwidth"},
      {u"croppeduncroppedtargetheight", u"croppedtargetheight"},
  };
  WideString out(text);
  for (const auto& step : kSteps) out = ReplaceAllText(out, step[0], step[1]);
  return out;
}

}  // namespace orl
