/*
 * Checks a new display name against the profile's siblings, then sets it on the folder.
 */
#include "profiles/profile_rename.h"

#include "settings/name_match.h"

namespace orl {

ProfileRename RenameProfile(IFolder* profile, const WideString& name) {
  if (name.empty()) return ProfileRename::kEmptyName;
  // Without a parent there are no siblings to compare, so any non-empty name is accepted.
  if (IFolder* group = profile->Parent()) {
    for (int32_t i = 0; i < group->FolderCount(); ++i) {
      Ref<IFolder> other = group->GetFolder(i);
      if (other.get() != profile && SameName(other->GetName(), name)) return ProfileRename::kNameTaken;
    }
  }
  profile->SetName(name);
  return ProfileRename::kRenamed;
}

}  // namespace orl
