/*
 * Runs one selection round for a group as a chain of early exits, each leaving a reason in the
 * result. The rules are first prepared as text, then the black-bar flag is brought up to date,
 * because the lens-memory wait depends on it, and only then are they evaluated. A profile is
 * activated only after the group has found it by the chosen name.
 */
#include "profiles/rules/rule_group_check.h"

#include "profiles/rules/rule_evaluator.h"
#include "profiles/rules/rule_messages.h"
#include "profiles/rules/rule_text.h"

namespace orl {

namespace {

// Returns the completion flag of this round: true only in the round in which the
// black-bar detection is seen to be complete.
bool PassBlackBarGate(RuleGroup& group, const WideString& text, const RuleFields& fields) {
  // A flag set in an earlier round gives false, which makes the return value a one-time signal.
  if (group.BlackBarDetectionComplete()) return false;
  // Looks only directly after a bracket and only at the beginning of the name, so a longer name
  // starting with "ar" counts as well.
  const bool needsBars = text.find(u"(ar") != WideString::npos || text.find(u"(srcar") != WideString::npos;
  if (!needsBars) {
    // There is nothing to wait for, so the flag is set at once and this round counts as the
    // completing one.
    group.SetBlackBarDetectionComplete();
  } else {
    for (size_t i = 0; i < fields.BoolCount(); ++i) {
      if (fields.BoolName(i) != u"blackbarsdetected") continue;
      if (fields.BoolAt(static_cast<int>(i))) group.SetBlackBarDetectionComplete();
      // The first field of that name decides; without one the flag stays unset.
      break;
    }
  }
  return group.BlackBarDetectionComplete();
}

}  // namespace

RuleCheckResult CheckGroupRules(RuleGroup& group, const RuleFields& fields, bool lensMemoryEnabled) {
  RuleCheckResult result;
  if (!group.AutoselectActive()) {
    result.reason = u"automatic selection is off: the profile chosen by hand stays";
    return result;
  }
  const WideString rules = group.Rules();
  if (rules.empty()) {
    result.reason = u"no rules: the active profile stays";
    return result;
  }
  WideString text = PreprocessRuleText(rules);
  if (group.HoldsZoomControl()) text = RenameZoomFields(text);

  const bool completedNow = PassBlackBarGate(group, text, fields);
  // While the bars are still being measured, a projector group whose profiles move the
  // lens waits, so that the lens moves once for the final picture format.
  if (lensMemoryEnabled && !group.BlackBarDetectionComplete() && group.LensMemoryGateHolds()) {
    result.reason = u"waiting for the black-bar detection: the active profile stays";
    return result;
  }

  const RuleOutcome outcome = EvaluateRuleText(text, fields, [&group] { return group.CurrentDisplayName(); });
  if (outcome.kind == RuleOutcome::Kind::Error) {
    result.message = outcome.message;
    result.reason = u"the rules failed (" + outcome.message + u"): the active profile stays";
    return result;
  }
  if (outcome.kind != RuleOutcome::Kind::Selected) {
    result.reason = u"no statement of the rules holds: the active profile stays";
    return result;
  }
  const WideString quoted = u"\"" + outcome.profileName + u"\"";
  result.reason = outcome.byElse ? u"the else branch chose " + quoted
                                 : u"statement " + AnsiToWide(std::to_string(outcome.statement)) + u" (" +
                                       outcome.statementText + u") chose " + quoted;
  switch (group.FindProfile(outcome.profileName)) {
    case RuleGroup::Profile::Missing:
      result.message = rule_message::ProfileNotFound(outcome.profileName);
      result.reason += u", which the group does not hold: the active profile stays";
      break;
    case RuleGroup::Profile::Inactive:
      group.ActivateFoundProfile();
      result.changed = true;
      break;
    case RuleGroup::Profile::Active:
      // In the round that completes the detection even an active profile is activated again;
      // changed stays false because the selection is the same.
      if (completedNow) group.ActivateFoundProfile();
      break;
  }
  return result;
}

}  // namespace orl
