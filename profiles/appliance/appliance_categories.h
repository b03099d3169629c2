// Categories and profiles of the appliance below "profiles": creating, renaming,
// deleting and activating them.
//
// Every operation takes the root of a settings tree (none finds nothing) and resolves
// its folders as plain lookups from the root; ids are as appliance_ids.h describes. None
// saves: the exports save when the result is true or above 0. The caller holds the
// handle's lock.
#pragma once

#include <cstdint>

#include "platform/text_types.h"
#include "settings/folder.h"

namespace orl {

// A new category "customProfileGroupN" appended to "profiles": display name name, tab
// "NoneTab" 1/1, its own integer activeProfileId of 0 (range 0..1000000), and a first
// profile named "Profile 1" that is not active. N, or 0 without a "profiles" folder.
int32_t CreateTarnCategory(IFolder* root, const WideString& name);

// A new, empty profile (kind "profile", tab "ProfileTab" 1/1) appended to category,
// with the id category id + "_profile" + N. Returns N.
int32_t AddTarnProfile(IFolder* category, const WideString& name);

// AddTarnProfile on the category named by id (a category id or the id of one of its
// profiles); 0 when there is no such category.
int32_t CreateTarnProfile(IFolder* root, const AnsiString& id, const WideString& name);

// Display names; false when the category (resp. profile) is not found.
bool RenameTarnCategory(IFolder* root, const AnsiString& id, const WideString& name);
bool RenameTarnProfile(IFolder* root, const AnsiString& id, const WideString& name);

// Removes the category of id from "profiles", with everything in it (built-in
// categories too); false when "profiles" has no child of exactly that id.
bool DeleteTarnCategory(IFolder* root, const AnsiString& id);
// Removes the profile of exactly that id from its category. The category's
// activeProfileId is left alone and may then name no profile.
bool DeleteTarnProfile(IFolder* root, const AnsiString& id);

// Stores the profile's number in its category's activeProfileId, silently (the set-value
// callback is not told). False for a category without that value, an id whose number
// does not convert or is negative, or a number outside the value's range.
bool ActivateTarnProfile(IFolder* root, const AnsiString& id);
// True when the category's activeProfileId holds the number of id.
bool IsActiveTarnProfile(IFolder* root, const AnsiString& id);

}  // namespace orl
