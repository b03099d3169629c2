// The listing of appliance profiles for one page, as the appliance's settings dialogs
// show it (orlSettings_EnumTarnPageProfiles).
#pragma once

#include <cstdint>

#include "platform/text_types.h"
#include "settings/folder.h"

namespace orl {

enum TarnPageListMode : int32_t {
  kListProfilesWithoutPage = 0,  // profiles that can take the page
  kListProfilesWithPage = 1,     // profiles that hold it
  kListSelectableProfiles = 2,   // profiles of the categories with an activeProfileId, the active one marked
  kListStoreTargets = 3,         // targets for the temporary values: every profile but the temporary one,
                                 // those holding the page marked, and a "_new" entry per custom category
};

// Walks every child X of every category below the root's own child "profiles" and
// lists those the mode asks for, each as "id|label|", the label being "category name:
// profile name" (marked: "category name: *profile name") and every "|" inside the id
// or the label replaced by "/". A page is held when X has a child folder of exactly
// that id. The text is empty when nothing was listed, for an unknown mode, or without
// "profiles" (also for a null root).
WideString ListTarnPageProfiles(const IFolder* root, const AnsiString& page, int32_t mode);

}  // namespace orl
