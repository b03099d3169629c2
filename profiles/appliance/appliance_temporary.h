// The appliance's temporary profile ("profiles\xtraProfiles\temporary"): settings
// changed for the moment, which the value lookup prefers to every other source, until
// they are stored into a profile or the base settings, or discarded.
//
// Every operation takes the root of a settings tree (none finds nothing), resolves
// folders as plain lookups from the root and saves nothing; the caller holds the
// handle's lock and saves when the result is true.
#pragma once

#include "platform/text_types.h"
#include "settings/folder.h"

namespace orl {

// Removes the temporary profile's own values and those of each of its child folders
// (the folders stay). True when any value was removed; false without the profile.
bool ClearTemporaryProfile(IFolder* root);

// Writes each value of the temporary page page, in order, with the typed write of its
// kind (store/typed_access.h, empty current identification, so the set-value callback
// is told) to the same id in the target page: the base settings' page when target is
// empty, else the page of that id below the folder path target; a missing value of a
// profile page is created there. Then empties the temporary page, whatever was stored.
// True when at least one write succeeded. False with nothing changed when the
// temporary page or the target page does not exist, or the target page is the
// temporary page itself (storing there would only discard the values).
bool StoreTemporaryValues(IFolder* root, const AnsiString& page, const WideString& target);

// True when an active profile, selectable or signal, holds its own copy of the setting
// (FindSupplyingProfile); the temporary profile does not count.
bool IsTarnValueProfiled(IFolder* root, const AnsiString& valueId);

}  // namespace orl
