// Automatic selection in one profile group: reads the group's rules, applies the
// black-bar and lens-memory gates, evaluates the rules and activates the profile
// they choose. The tree is reached only through RuleGroup, so the selection logic
// runs (and is tested) without a settings tree.
#pragma once

#include "platform/text_types.h"
#include "profiles/rules/rule_fields.h"

namespace orl {

// What the selection needs of a group. Implementations must not throw.
class RuleGroup {
 public:
  virtual ~RuleGroup() = default;
  // The group's own boolean value autoselectActive; false when missing or not boolean.
  virtual bool AutoselectActive() = 0;
  // The group's own string value autoselectRules; empty when missing or not a string.
  virtual WideString Rules() = 0;
  // Whether a folder with id or name zoomControl lies anywhere in the group.
  virtual bool HoldsZoomControl() = 0;
  // The group's black-bar completion flag: false for a new group object, never reset.
  virtual bool BlackBarDetectionComplete() = 0;
  virtual void SetBlackBarDetectionComplete() = 0;
  // The tree's part of the lens-memory gate: the group stands in an active projector
  // ("beamer") device with IP control, holds the screen page, the root asks for bar
  // detection (detectBars), and its profiles ask for different lens memories.
  virtual bool LensMemoryGateHolds() = 0;
  // The display name of the current display device, "?" when there is none.
  virtual WideString CurrentDisplayName() = 0;

  enum class Profile { Missing, Inactive, Active };
  // Looks name up among the group's own child folders (id or display name, without
  // regard to case). Missing also when the folder found is not a profile.
  virtual Profile FindProfile(const WideString& name) = 0;
  // Activates (command lines and lens memory allowed) the profile FindProfile found last.
  virtual void ActivateFoundProfile() = 0;
};

struct RuleCheckResult {
  // A profile that was not active before has been activated.
  bool changed = false;
  // The evaluator's message when the rules failed; empty otherwise.
  WideString message;
  // Why the group stands as it does after the round, in words for settings tools:
  // which statement chose which profile, the else branch, or that no rule chose.
  WideString reason;
};

// One round of selection for a group. lensMemoryEnabled is the process's lens-memory
// handling flag. An error in the rules activates nothing and changes nothing but the
// black-bar flag.
RuleCheckResult CheckGroupRules(RuleGroup& group, const RuleFields& fields, bool lensMemoryEnabled);

}  // namespace orl
