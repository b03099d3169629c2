// Evaluation of a prepared rule text (see rule_text.h): statements, condition lists
// and the choice of a profile name. Pure: reads only the text and the fields.
//
// Grammar, on a text without blanks:
//   statement  := ("if" | "elseif" | "elsif") list quoted | "else" quoted
//   list       := bracket (connector bracket)*      all connectors of one kind
//   connector  := "and" | "&&" | "&" | "or" | "||" | "|"   followed directly by "("
//   bracket    := "(" (list | comparison) ")"       brackets matched by counting
//   quoted     := '"' ... '"' | "'" ... "'"
// Every condition of a list is evaluated (no short cut); the first statement whose
// condition holds chooses its quoted name.
#pragma once

#include <vector>

#include "platform/env.h"
#include "profiles/rules/rule_comparison.h"
#include "profiles/rules/rule_fields.h"

namespace orl {

struct RuleOutcome {
  enum class Kind { NoMatch, Selected, Error };
  Kind kind = Kind::NoMatch;
  WideString profileName;  // Selected: the quoted name as it stands in the text
  WideString message;      // Error: the evaluator's message
  // Selected: which statement chose (1 for the first), whether it was the else branch,
  // and its text as evaluated (without blanks).
  int statement = 0;
  bool byElse = false;
  WideString statementText;
};

// Brackets nested deeper than this end the evaluation with an error instead of
// exhausting the stack.
constexpr int kMaxRuleNesting = 64;

// Evaluates text from its start. Never reads outside text, and its work is bounded by
// the text's length times kMaxRuleNesting (plus the sizes of compared texts).
RuleOutcome EvaluateRuleText(const WideString& text, const RuleFields& fields,
                             const RuleDisplayName& displayName);

struct RuleTextCheck {
  WideString message;                     // the evaluator's message; empty when the text reads
  std::vector<WideString> profileNames;   // the quoted name of every statement read, in order
};

// Reads a prepared text as EvaluateRuleText does, but every statement, whether its
// condition holds or not, so that an error in any of them is found (for the values the
// fields hold). The display field reads "?". Chooses and activates nothing.
RuleTextCheck CheckRuleText(const WideString& text, const RuleFields& fields);

}  // namespace orl
