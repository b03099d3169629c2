// The profile behaviour of the model's folders, handed in from above.
//
// IFolder, IProfileRoot and IProfile declare the profile operations, and the model keeps
// their classes and layout; what the operations do (forming groups, the selection
// rules, activation with its commands and lens memories, the reset after a load) is the
// profile code's (profiles/), which fills this table when it is linked in. Until a
// table is set every operation does nothing and answers false or none.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/text_types.h"
#include "settings/ref.h"

namespace orl {

class IFolder;
class IProfile;
class IProfileRoot;
class TIProfile;
class TIProfileRoot;

// One entry per operation the model forwards; each receives the folder the operation
// was called on, and the arguments and result of the operation of that name
// (settings/folder.h). Every entry must be set.
struct ProfileOperations {
  // IFolder::CreateProfileGroup.
  Ref<IProfileRoot> (*createProfileGroup)(IFolder* folder, const std::vector<AnsiString>& ids,
                                          const WideString& groupName, const WideString& firstProfileName);
  // IFolder::CheckProfiles, for a group and for any other folder alike.
  bool (*checkProfiles)(IFolder* folder, const std::vector<AnsiString>& numberNames,
                        const std::vector<AnsiString>& boolNames, const std::vector<AnsiString>& strNames,
                        const double* numberValues, const int32_t* boolValues, const char16_t* const* strValues);
  // IFolder::ResetProfiles of a folder that is not a group, and of a group.
  void (*resetFolder)(IFolder* folder);
  void (*resetGroup)(TIProfileRoot* group);
  // IProfileRoot's operations.
  bool (*isAutoselectActive)(const TIProfileRoot* group);
  bool (*activateAutoselect)(TIProfileRoot* group, bool autoselect);
  Ref<IProfile> (*addProfile)(TIProfileRoot* group, const WideString& newName);
  bool (*deleteProfile)(TIProfileRoot* group, const AnsiString& id);
  // IProfile's operations.
  bool (*activate)(TIProfile* profile, bool execCmdLine, bool activateLensMemory);
  Ref<IProfile> (*copy)(TIProfile* profile, const WideString& newName);
};

// Sets the table (static storage, never freed); called while no tree is in use.
void SetProfileOperations(const ProfileOperations* operations);
// The table set last, or none.
const ProfileOperations* CurrentProfileOperations();

}  // namespace orl
