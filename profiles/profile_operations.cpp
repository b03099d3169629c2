// The profile operations of the settings model: forming and dissolving profile groups,
// adding, copying, deleting and activating profiles, automatic selection and the reset
// after a load. The profile code fills these in; until then they do nothing and report
// failure, so no group or profile can be made or switched.
#include "settings/folder.h"

namespace orl {

Ref<IProfileRoot> TIFolder::CreateProfileGroup(const std::vector<AnsiString>& ids, const WideString& groupName,
                                               const WideString& firstProfileName) {
  return nullptr;
}

bool TIFolder::CheckProfiles(const std::vector<AnsiString>& numberNames, const std::vector<AnsiString>& boolNames,
                             const std::vector<AnsiString>& strNames, const double* numberValues,
                             const int32_t* boolValues, const char16_t* const* strValues) {
  return false;
}

void TIFolder::ResetProfiles() {}

bool TIProfileRoot::CheckProfiles(const std::vector<AnsiString>& numberNames,
                                  const std::vector<AnsiString>& boolNames, const std::vector<AnsiString>& strNames,
                                  const double* numberValues, const int32_t* boolValues,
                                  const char16_t* const* strValues) {
  return false;
}

void TIProfileRoot::ResetProfiles() {}

bool TIProfileRoot::IsAutoselectActive() const { return false; }

bool TIProfileRoot::ActivateAutoselect(bool autoselect) { return false; }

Ref<IProfile> TIProfileRoot::AddProfile(const WideString& newName) { return nullptr; }

bool TIProfileRoot::DeleteProfile(const AnsiString& id) { return false; }

bool TIProfile::Activate(bool execCmdLine, bool activateLensMemory) { return false; }

Ref<IProfile> TIProfile::Copy(const WideString& newName) { return nullptr; }

bool TIProfile::Delete() { return false; }

}  // namespace orl
