// The folders' profile operations, forwarded to the table the profile code sets.
#include "settings/profile_operations.h"

#include <atomic>

#include "settings/folder.h"

namespace orl {

namespace {

// Holds one process-wide pointer to a table of functions and routes the profile methods of
// folders, groups and profiles through it. Each forwarding method loads the pointer once, tests it
// and calls the matching entry with itself as first argument. Until a table is set, they return
// null or false, or do nothing. Deleting a profile takes one more step, through its parent group.
std::atomic<const ProfileOperations*> g_operations{nullptr};

const ProfileOperations* Ops() { return g_operations.load(std::memory_order_acquire); }

}  // namespace

// Only the pointer is kept, so the table must outlive every call made through it. The release
// store pairs with the acquire load in Ops(): a thread that sees the pointer also sees the entries
// filled in before this call. Null turns the operations off again.
void SetProfileOperations(const ProfileOperations* operations) {
  g_operations.store(operations, std::memory_order_release);
}

const ProfileOperations* CurrentProfileOperations() { return Ops(); }

// On null, MergeProfileGroup in merge.cpp merges the stored group without a target folder.
Ref<IProfileRoot> TIFolder::CreateProfileGroup(const std::vector<AnsiString>& ids, const WideString& groupName,
                                               const WideString& firstProfileName) {
  // One load serves both the test and the call, so a concurrent SetProfileOperations cannot put
  // null between them.
  const ProfileOperations* ops = Ops();
  return ops ? ops->createProfileGroup(this, ids, groupName, firstProfileName) : nullptr;
}

bool TIFolder::CheckProfiles(const std::vector<AnsiString>& numberNames, const std::vector<AnsiString>& boolNames,
                             const std::vector<AnsiString>& strNames, const double* numberValues,
                             const int32_t* boolValues, const char16_t* const* strValues) {
  const ProfileOperations* ops = Ops();
  return ops && ops->checkProfiles(this, numberNames, boolNames, strNames, numberValues, boolValues, strValues);
}

void TIFolder::ResetProfiles() {
  if (const ProfileOperations* ops = Ops()) ops->resetFolder(this);
}

bool TIProfileRoot::CheckProfiles(const std::vector<AnsiString>& numberNames,
                                  const std::vector<AnsiString>& boolNames, const std::vector<AnsiString>& strNames,
                                  const double* numberValues, const int32_t* boolValues,
                                  const char16_t* const* strValues) {
  const ProfileOperations* ops = Ops();
  return ops && ops->checkProfiles(this, numberNames, boolNames, strNames, numberValues, boolValues, strValues);
}

// Uses resetGroup where a plain folder uses resetFolder; CheckProfiles shares one entry for both.
void TIProfileRoot::ResetProfiles() {
  if (const ProfileOperations* ops = Ops()) ops->resetGroup(this);
}

// False also when no table is set.
bool TIProfileRoot::IsAutoselectActive() const {
  const ProfileOperations* ops = Ops();
  return ops && ops->isAutoselectActive(this);
}

bool TIProfileRoot::ActivateAutoselect(bool autoselect) {
  const ProfileOperations* ops = Ops();
  return ops && ops->activateAutoselect(this, autoselect);
}

Ref<IProfile> TIProfileRoot::AddProfile(const WideString& newName) {
  const ProfileOperations* ops = Ops();
  return ops ? ops->addProfile(this, newName) : nullptr;
}

bool TIProfileRoot::DeleteProfile(const AnsiString& id) {
  const ProfileOperations* ops = Ops();
  return ops && ops->deleteProfile(this, id);
}

bool TIProfile::Activate(bool execCmdLine, bool activateLensMemory) {
  const ProfileOperations* ops = Ops();
  return ops && ops->activate(this, execCmdLine, activateLensMemory);
}

Ref<IProfile> TIProfile::Copy(const WideString& newName) {
  const ProfileOperations* ops = Ops();
  return ops ? ops->copy(this, newName) : nullptr;
}

bool TIProfile::Delete() {
  // Without a parent that is a profile group, nothing is deleted and the result is false.
  IProfileRoot* group = FParent ? As<IProfileRoot>(FParent) : nullptr;
  return group && group->DeleteProfile(GetID());
}

}  // namespace orl
