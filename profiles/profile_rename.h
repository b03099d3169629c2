// Renaming a renderer profile: the display name changes, the id stays, so what hosts
// remember by id (the lens-memory profile, a shortcut's target) still finds it.
#pragma once

#include "platform/text_types.h"
#include "settings/folder.h"

namespace orl {

enum class ProfileRename {
  kRenamed,
  kEmptyName,  // a profile without a name cannot be reached by name
  kNameTaken,  // another profile of the same group has that name (without regard to case)
};

// Gives profile the display name name. Renaming it to its own name in another case is
// a rename; any other profile of its group already named so refuses it, as a copy under
// that name would be refused. Changes nothing unless the result is kRenamed; saves
// nothing. The caller holds the handle's lock.
ProfileRename RenameProfile(IFolder* profile, const WideString& name);

}  // namespace orl
