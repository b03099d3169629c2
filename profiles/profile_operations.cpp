// The profile code's operations, set as the model's table when the code is linked.
#include "profiles/profile_operations.h"

#include "settings/profile_operations.h"

namespace orl {

namespace {

constexpr ProfileOperations kOperations{
    CreateProfileGroupIn,    CheckProfilesBelow,      ResetFolderProfiles, ResetGroupProfiles,
    IsGroupAutoselectActive, ActivateGroupAutoselect, AddGroupProfile,     DeleteGroupProfile,
    ActivateProfileFolder,   CopyProfileFolder,
};

// Runs as the library's (or a test program's) global constructor, before any tree is
// built.
const bool kInstalled = (InstallProfileOperations(), true);

}  // namespace

void InstallProfileOperations() { SetProfileOperations(&kOperations); }

}  // namespace orl

// A static library hands a program only the objects it refers to; the build names this
// symbol as undefined for every program that links the profile code, so that the
// operations above come with it.
extern "C" const bool* orl_profile_operations_linked() { return &orl::kInstalled; }
