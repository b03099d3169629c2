// The folders of a new profile group and of a new profile, built from their
// description texts.
#pragma once

#include "platform/text_types.h"
#include "settings/folder.h"

namespace orl {

// A group (kind profileRoot, tab ProfileRootTab 1/1) holding autoselectActive (true),
// keyToggleProfiles and autoselectRules (empty).
Ref<IProfileRoot> BuildProfileGroupFolder(const AnsiString& id, const WideString& name);

// A profile (kind profile, tab ProfileTab 1/1) holding activeProfile (false),
// keyActivateProfile, activateCmdline and deactivateCmdline (empty).
Ref<IProfile> BuildProfileFolder(const AnsiString& id, const WideString& name);

}  // namespace orl
