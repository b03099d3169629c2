// One comparison of the rule language: a boolean field alone or compared with true or
// false, a string field compared with a quoted pattern, or two number expressions.
#pragma once

#include <functional>

#include "platform/text_types.h"
#include "profiles/rules/rule_fields.h"

namespace orl {

// Supplies the display name of the current display device for the field "display".
using RuleDisplayName = std::function<WideString()>;

// Evaluates one comparison (the text between a bracket pair, without blanks). On
// success stores the outcome in *result and returns true; on error returns false with
// *message set to the evaluator's message.
bool EvaluateRuleComparison(const WideString& text, const RuleFields& fields,
                            const RuleDisplayName& displayName, bool* result, WideString* message);

}  // namespace orl
