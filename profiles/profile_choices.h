// The reasons of the last re-check for settings tools: one line per profile group,
// "<group path>\t<reason>", the path being ids below the root.
#pragma once

#include <vector>

#include "platform/text_types.h"
#include "profiles/profile_check.h"
#include "settings/folder.h"

namespace orl {

// The renderer's lines from the choices CheckProfileGroups gathered.
WideString JoinChoices(const std::vector<RuleDiagnostic>& choices);

// The appliance's lines: for each signal category below "profiles" (one without an
// activeProfileId), the signal profiles the classification marked active. Empty when
// the tree has no "profiles" folder. The caller holds the handle's lock.
WideString ApplianceChoices(IFolder* root);

}  // namespace orl
