// The profile code's side of the folders' profile operations (settings/profile_operations.h).
#pragma once

#include <vector>

#include "settings/folder.h"

namespace orl {

// Sets the profile code's operations as the model's table. Linking the profile code
// sets them before main() runs; calling again changes nothing.
void InstallProfileOperations();

// The bodies of the operations (settings/profile_operations.h has what each does).
Ref<IProfileRoot> CreateProfileGroupIn(IFolder* folder, const std::vector<AnsiString>& ids,
                                       const WideString& groupName, const WideString& firstProfileName);
bool CheckProfilesBelow(IFolder* folder, const std::vector<AnsiString>& numberNames,
                        const std::vector<AnsiString>& boolNames, const std::vector<AnsiString>& strNames,
                        const double* numberValues, const int32_t* boolValues, const char16_t* const* strValues);
void ResetFolderProfiles(IFolder* folder);
void ResetGroupProfiles(TIProfileRoot* group);
bool IsGroupAutoselectActive(const TIProfileRoot* group);
bool ActivateGroupAutoselect(TIProfileRoot* group, bool autoselect);
Ref<IProfile> AddGroupProfile(TIProfileRoot* group, const WideString& newName);
bool DeleteGroupProfile(TIProfileRoot* group, const AnsiString& id);
bool ActivateProfileFolder(TIProfile* profile, bool execCmdLine, bool activateLensMemory);
Ref<IProfile> CopyProfileFolder(TIProfile* profile, const WideString& newName);

// The merge's step of that name (settings/merge.h, MergeSteps::addStoredProfiles).
std::vector<Ref<IFolder>> AddStoredProfiles(TIProfileRoot* group, const std::vector<AnsiString>& storedIds,
                                            const std::vector<WideString>& names);

}  // namespace orl
