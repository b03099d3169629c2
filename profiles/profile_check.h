// Automatic selection over a settings tree: every profile group evaluates its rules
// against the host's video properties and activates the profile they choose.
#pragma once

#include <vector>

#include "platform/env.h"
#include "profiles/rules/rule_fields.h"
#include "settings/folder.h"

namespace orl {

// A group whose rules could not be evaluated, with the evaluator's message.
struct RuleDiagnostic {
  AnsiString groupPath;
  WideString message;
};

// Evaluates folder when it is a profile group, else every group below it (not inside a
// group's profiles), all of them, in list order. True when at least one group
// activated a profile that was not active before. With diagnostics given, each group
// whose rules failed appends its path and message. The caller holds the handle's lock.
// With choices given, every evaluated group appends its path (ids below the root) and
// the reason of its selection (RuleCheckResult::reason).
bool CheckProfileGroups(IFolder* folder, const RuleFields& fields, std::vector<RuleDiagnostic>* diagnostics,
                        std::vector<RuleDiagnostic>* choices = nullptr);

// The display name of the current display device: among the device folders of the
// tree's "devices" folder, the first render target that is not a "receiver", else the
// first active one that is not, else "?".
WideString CurrentDisplayDeviceName(IFolder* anyFolderOfTree);

}  // namespace orl
