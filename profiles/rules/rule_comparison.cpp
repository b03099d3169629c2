/*
 * Evaluates one comparison by cutting the text at its first operator past the opening character
 * and letting the form of the right side choose the kind: true or false, a quoted pattern, or
 * otherwise a number expression. Each kind has its own function, which deals with unknown fields
 * and operators itself and fills either the result or the message. A text without an operator is
 * treated as if it ended in =true, so a bare field name is a boolean test.
 */
#include "profiles/rules/rule_comparison.h"

#include "profiles/rules/file_mask.h"
#include "profiles/rules/rule_expression.h"
#include "profiles/rules/rule_messages.h"
#include "settings/name_match.h"

namespace orl {

namespace {

bool IsOperatorChar(char16_t c) { return c == u'!' || c == u'#' || c == u'<' || c == u'=' || c == u'>'; }
bool IsEqual(const WideString& op) { return op == u"=" || op == u"=="; }
bool IsNotEqual(const WideString& op) { return op == u"<>" || op == u"!=" || op == u"#"; }
bool IsQuote(char16_t c) { return c == u'"' || c == u'\''; }

bool CompareBoolean(WideString left, const WideString& op, bool wanted, const RuleFields& fields,
                    bool* result, WideString* message) {
  int field = fields.FindBool(left);
  // The exact name is tried first, so a field whose own name starts with "not" is still found;
  // only then is the prefix cut and the wanted value turned round.
  if (field < 0 && left.compare(0, 3, u"not") == 0) {
    field = fields.FindBool(left.substr(3));
    wanted = !wanted;
  }
  if (field < 0) {
    *message = rule_message::UnknownBooleanField(left);
    return false;
  }
  const bool equal = fields.BoolAt(field) == wanted;
  if (IsEqual(op)) {
    *result = equal;
  } else if (IsNotEqual(op)) {
    *result = !equal;
  } else {
    *message = rule_message::InvalidBooleanOperator(op);
    return false;
  }
  return true;
}

bool CompareString(const WideString& left, const WideString& op, const WideString& right,
                   const RuleFields& fields, const RuleDisplayName& displayName, bool* result,
                   WideString* message) {
  // The size is tested because a lone quote would otherwise pass as its own closing quote; the
  // closing quote must be the same character as the opening one.
  if (right.size() < 2 || right.back() != right.front()) {
    *message = rule_message::InvalidFieldValue(left);
    return false;
  }
  const WideString pattern = right.substr(1, right.size() - 2);
  int field = fields.FindStr(left);
  if (field < 0) {
    *message = rule_message::UnknownStringField(left);
    return false;
  }
  if (!IsEqual(op) && !IsNotEqual(op)) {
    *message = rule_message::InvalidStringOperator(op);
    return false;
  }
  // The name "display" must still be in the string list to get this far, though its stored text is
  // not read.
  const WideString compared = left == u"display" ? (displayName ? displayName() : WideString(u"?"))
                                                 : fields.StrAt(field);
  const bool match = FoldName(left.substr(0, 4)) == u"file" ? MatchesFileMask(compared, pattern)
                                                                : SameName(compared, pattern);
  *result = IsEqual(op) ? match : !match;
  return true;
}

bool CompareNumbers(const WideString& left, const WideString& op, const WideString& right,
                    const RuleFields& fields, bool* result, WideString* message) {
  RuleNumber a, b;
  if (!EvaluateRuleExpression(left, fields, &a, message)) return false;
  if (!EvaluateRuleExpression(right, fields, &b, message)) return false;
  bool r;
  // Values compare exactly as doubles, so 0.1+0.2=0.3 does not hold.
  if (IsEqual(op)) r = a.value == b.value;
  else if (IsNotEqual(op)) r = a.value != b.value;
  else if (op == u"<") r = a.value < b.value;
  else if (op == u"<=") r = a.value <= b.value;
  else if (op == u">") r = a.value > b.value;
  else if (op == u">=") r = a.value >= b.value;
  else {
    *message = rule_message::InvalidOperator(op);
    return false;
  }
  // A division by zero on either side decides nothing.
  *result = r && a.defined && b.defined;
  return true;
}

}  // namespace

bool EvaluateRuleComparison(const WideString& text, const RuleFields& fields,
                            const RuleDisplayName& displayName, bool* result, WideString* message) {
  WideString left = text, op = u"=", right = u"true";
  // Starting at 1 leaves a leading '!' in the left part for the negation below.
  for (size_t i = 1; i < text.size(); ++i) {
    if (!IsOperatorChar(text[i])) continue;
    // Two operator characters in a row count as one operator, so "width>=1280" gives width, >= and
    // 1280; an unknown pair is refused later by the chosen function.
    const size_t opLen = i + 1 < text.size() && IsOperatorChar(text[i + 1]) ? 2 : 1;
    left = text.substr(0, i);
    op = text.substr(i, opLen);
    right = text.substr(i + opLen);
    break;
  }
  // "!movie" becomes movie = false here; together with a "not" prefix cut later, the two negations
  // cancel.
  if (right == u"true" && !left.empty() && left[0] == u'!') {
    left.erase(0, 1);
    right = u"false";
  }
  if (right == u"true" || right == u"false") {
    return CompareBoolean(left, op, right == u"true", fields, result, message);
  }
  if (!right.empty() && IsQuote(right[0])) {
    return CompareString(left, op, right, fields, displayName, result, message);
  }
  return CompareNumbers(left, op, right, fields, result, message);
}

}  // namespace orl
