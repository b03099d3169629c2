// Number expressions of the rule language: operands (number field names or numbers
// with '.' as decimal separator) joined by + - * / or ':' (which divides like '/'),
// computed strictly from left to right.
#pragma once

#include "platform/text_types.h"
#include "profiles/rules/rule_fields.h"

namespace orl {

struct RuleNumber {
  double value = 0;
  // False once a division by zero took part: every comparison with it is false.
  bool defined = true;
};

// Evaluates expr. On success stores the value and returns true. On failure returns
// false with *message set to the last message produced: an unknown operand does not
// stop the reading of later operands, and mixing additive with multiplicative
// operators replaces any earlier message. A leading operator leaves an empty first
// operand (an unknown operand); a trailing operator without operand is ignored.
bool EvaluateRuleExpression(const WideString& expr, const RuleFields& fields, RuleNumber* out,
                            WideString* message);

}  // namespace orl
