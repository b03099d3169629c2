/*
 * Computes a number expression in one pass, cutting it at each operator and applying the operands
 * to a running value as they come. An operand is looked up as a field first and read as a literal
 * only if no field has that name. Errors do not end the pass; whether it succeeded is decided
 * after the last operand.
 */
#include "profiles/rules/rule_expression.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "profiles/rules/rule_messages.h"

namespace orl {

namespace {

bool IsOperator(char16_t c) { return c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u':'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

enum class Literal { NotANumber, Number, OutOfRange };

// digits [. digits] [e digits], with at least one mantissa digit. Signs cannot
// occur: they were cut off as operators.
Literal ParseNumber(const WideString& s, double* out) {
  size_t i = 0, digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == u'.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  // Refuses an empty text, "." and "e5".
  if (digits == 0) return Literal::NotANumber;
  if (i < s.size() && s[i] == u'e') {
    size_t e = ++i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i == e) return Literal::NotANumber;
  }
  if (i != s.size()) return Literal::NotANumber;
  // Only digits, '.' and 'e' got through the scan, so narrowing loses nothing.
  std::string ascii(s.begin(), s.end());
  double v = 0;
  auto r = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range || !std::isfinite(v)) return Literal::OutOfRange;
  if (r.ec != std::errc() || r.ptr != ascii.data() + ascii.size()) return Literal::NotANumber;
  *out = v;
  return Literal::Number;
}

}  // namespace

bool EvaluateRuleExpression(const WideString& expr, const RuleFields& fields, RuleNumber* out,
                            WideString* message) {
  bool failed = false, additive = false, multiplicative = false;
  RuleNumber acc;
  char16_t op = 0;  // operator before the current operand; 0 for the first
  size_t start = 0;
  for (;;) {
    size_t end = start;
    while (end < expr.size() && !IsOperator(expr[end])) ++end;
    const WideString operand = expr.substr(start, end - start);
    const bool last = end >= expr.size();
    // An empty expression still has op 0 here and is therefore treated as an unknown operand.
    if (!(operand.empty() && last && op != 0)) {  // a trailing operator is ignored
      double v = 0;
      int field = fields.FindNumber(operand);
      Literal lit = Literal::Number;
      if (field >= 0) {
        v = fields.NumberAt(field);
      } else {
        lit = ParseNumber(operand, &v);
      }
      if (lit == Literal::NotANumber) {
        failed = true;
        *message = rule_message::UnknownNumberField(operand);
      } else if (lit == Literal::OutOfRange) {
        failed = true;
        *message = rule_message::CannotInterpret(expr.substr(start));
      } else if (!failed) {
        // The running value takes each operand in turn: "10-4-3" goes 10, 6, 3.
        switch (op) {
          case 0: acc.value = v; break;
          case u'+': acc.value += v; break;
          case u'-': acc.value -= v; break;
          case u'*': acc.value *= v; break;
          default:
            // The value stays as it was and the pass goes on; nothing sets defined back, so the
            // mark lasts to the end.
            if (v == 0) acc.defined = false;
            else acc.value /= v;
            break;
        }
      }
    }
    if (last) break;
    op = expr[end];
    if (op == u'+' || op == u'-') additive = true;
    else multiplicative = true;
    start = end + 1;
  }
  // "2+3*4" ends here instead of giving 20. The test stands before the one for failed operands so
  // that its message wins.
  if (additive && multiplicative) {
    *message = rule_message::kMixedArithmetic;
    return false;
  }
  if (failed) return false;
  *out = acc;
  return true;
}

}  // namespace orl
