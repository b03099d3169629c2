// Exports: appliance categories, profiles, pages, inheritance and the page listing.
#include <cstring>

#include "profiles/profile_tree.h"
#include "profiles/appliance/appliance_categories.h"
#include "profiles/appliance/appliance_export_support.h"
#include "profiles/appliance/appliance_page_list.h"
#include "profiles/appliance/appliance_pages.h"

using namespace orl;

extern "C" {

// CreateTarnCategory answers with a number instead of a bool, so the result goes through
// SavedIfPositive, where zero stands for nothing created and therefore nothing to save.
ORL_API int32_t ORL_CALL orlSettings_CreateTarnProfileGroup(orlHandle handle, const orlChar* name) {
  return GuardedExport("orlSettings_CreateTarnProfileGroup", handle, int32_t{0}, [&](TSettingsHandle& h) {
    return SavedIfPositive(h, CreateTarnCategory(h.FSettings.get(), HostText(name)));
  });
}

// HostId and HostText turn the host's pointers into the string types the profile functions take:
// ids are 8-bit text, display names are wide text.
ORL_API orlBool ORL_CALL orlSettings_RenameTarnProfileGroup(orlHandle handle, const char* id, const orlChar* name) {
  return GuardedExport("orlSettings_RenameTarnProfileGroup", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    return SavedIf(h, RenameTarnCategory(h.FSettings.get(), HostId(id), HostText(name)));
  });
}

ORL_API orlBool ORL_CALL orlSettings_DeleteTarnProfileGroup(orlHandle handle, const char* id) {
  return GuardedExport("orlSettings_DeleteTarnProfileGroup", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    return SavedIf(h, DeleteTarnCategory(h.FSettings.get(), HostId(id)));
  });
}

ORL_API int32_t ORL_CALL orlSettings_CreateTarnProfile(orlHandle handle, const char* id, const orlChar* name) {
  return GuardedExport("orlSettings_CreateTarnProfile", handle, int32_t{0}, [&](TSettingsHandle& h) {
    return SavedIfPositive(h, CreateTarnProfile(h.FSettings.get(), HostId(id), HostText(name)));
  });
}

ORL_API orlBool ORL_CALL orlSettings_RenameTarnProfile(orlHandle handle, const char* id, const orlChar* name) {
  return GuardedExport("orlSettings_RenameTarnProfile", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    return SavedIf(h, RenameTarnProfile(h.FSettings.get(), HostId(id), HostText(name)));
  });
}

ORL_API orlBool ORL_CALL orlSettings_DeleteTarnProfile(orlHandle handle, const char* id) {
  return GuardedExport("orlSettings_DeleteTarnProfile", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    return SavedIf(h, DeleteTarnProfile(h.FSettings.get(), HostId(id)));
  });
}

// Activation goes through SavedIf like a rename or a deletion. This differs from
// orlSettings_ActivateProfile, which only raises the revision and leaves the writing to the next
// save.
ORL_API orlBool ORL_CALL orlSettings_ActivateTarnProfile(orlHandle handle, const char* id) {
  return GuardedExport("orlSettings_ActivateTarnProfile", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    return SavedIf(h, ActivateTarnProfile(h.FSettings.get(), HostId(id)));
  });
}

// A query changes nothing, so its result is converted directly and does not pass through SavedIf.
ORL_API orlBool ORL_CALL orlSettings_IsActiveTarnProfile(orlHandle handle, const char* id) {
  return GuardedExport("orlSettings_IsActiveTarnProfile", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    return ToOrlBool(IsActiveTarnProfile(h.FSettings.get(), HostId(id)));
  });
}

// BuildReferenceTree is handed over as a function, not called here. AddPageToTarnProfile calls it
// only after it has found the profile and seen that the page is not there yet, so a refused call
// does not build the tree.
ORL_API orlBool ORL_CALL orlSettings_AddPageToTarnProfile(orlHandle handle, const char* id, const char* page) {
  return GuardedExport("orlSettings_AddPageToTarnProfile", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    return SavedIf(h, AddPageToTarnProfile(h.FSettings.get(), HostId(id), HostId(page), &BuildReferenceTree));
  });
}

// The page goes together with the overrides it holds, so its settings are inherited again
// afterwards. A false result means that the profile or the page was not found.
ORL_API orlBool ORL_CALL orlSettings_DeletePageFromTarnProfile(orlHandle handle, const char* id, const char* page) {
  return GuardedExport("orlSettings_DeletePageFromTarnProfile", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    return SavedIf(h, DeletePageFromTarnProfile(h.FSettings.get(), HostId(id), HostId(page)));
  });
}

ORL_API orlBool ORL_CALL orlSettings_InheritTarnSetting(orlHandle handle, const char* id, const char* page,
                                                        const char* value) {
  return GuardedExport("orlSettings_InheritTarnSetting", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    return SavedIf(h, InheritTarnSetting(h.FSettings.get(), HostId(id), HostId(page), HostId(value)));
  });
}

// Takes one path in place of the three ids. The part after the last backslash is the value, and it
// is searched at any depth below the folder, whereas orlSettings_InheritTarnSetting looks only at
// the page's own values.
ORL_API orlBool ORL_CALL orlSettings_InheritTarnSetting2(orlHandle handle, const orlChar* path) {
  return GuardedExport("orlSettings_InheritTarnSetting2", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    return SavedIf(h, InheritTarnSettingByPath(h.FSettings.get(), HostText(path)));
  });
}

// A page that does not exist counts as inherited, so a mistyped profile or page id also answers
// true. The answer is no proof that the setting exists.
ORL_API orlBool ORL_CALL orlSettings_IsInheritTarnSetting(orlHandle handle, const char* id, const char* page,
                                                          const char* value) {
  return GuardedExport("orlSettings_IsInheritTarnSetting", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    return ToOrlBool(IsInheritTarnSetting(h.FSettings.get(), HostId(id), HostId(page), HostId(value)));
  });
}

// The text is returned in a block from AllocCallerMemory, which passes to the host. A null result
// can mean an empty listing, an unknown mode or a failed allocation, and the host cannot tell
// these apart.
ORL_API orlChar* ORL_CALL orlSettings_EnumTarnPageProfiles(orlHandle handle, const char* page, int32_t mode) {
  return GuardedExport("orlSettings_EnumTarnPageProfiles", handle, static_cast<orlChar*>(nullptr),
                       [&](TSettingsHandle& h) -> orlChar* {
                         const WideString text = ListTarnPageProfiles(h.FSettings.get(), HostId(page), mode);
                         if (text.empty()) return nullptr;
                         // The size is in bytes and includes the terminator. The 4 characters of
                         // "a|b|" need (4 + 1) * 2 = 10 bytes, of which the copy below fills the
                         // first 8.
                         const size_t bytes = (text.size() + 1) * sizeof(char16_t);
                         void* block = AllocCallerMemory(bytes);
                         // Zero-initialised, so the NUL is there already.
                         if (block) std::memcpy(block, text.data(), text.size() * sizeof(char16_t));
                         return static_cast<orlChar*>(block);
                       });
}

}  // extern "C"
