// Pages of appliance profiles and the inheritance of single settings.
//
// A profile page holds only the settings the profile overrides; every setting it does
// not hold is inherited (the order is FindTarnValue's, store/path_resolution.h). Every
// operation takes the root of a settings tree (none finds nothing), resolves folders as
// plain lookups from the root and saves nothing. The caller holds the handle's lock.
#pragma once

#include "platform/text_types.h"
#include "settings/folder.h"

namespace orl {

// Builds the tree whose pages new profile pages are shaped after.
using ReferenceTreeSource = Ref<IFolder> (*)();

// Appends to the profile of id an empty plain folder with the id, display name, tab,
// tab version, tab compatibility and help of the page found (recursively, by id or
// name) in the tree from source, which is built only when needed. False when the
// profile is missing, already has an own child folder of that id or name, or the page
// is not in the reference tree.
bool AddPageToTarnProfile(IFolder* root, const AnsiString& id, const AnsiString& page, ReferenceTreeSource source);

// Removes the profile's page of exactly that id with its values.
bool DeletePageFromTarnProfile(IFolder* root, const AnsiString& id, const AnsiString& page);

// Removes the page's own value of exactly that id; false when the page or the value is
// missing. Pages are named as TarnPagePath does (an id without "_" names a folder below
// "profiles" directly, such as "temporary").
bool InheritTarnSetting(IFolder* root, const AnsiString& id, const AnsiString& page, const AnsiString& value);

// True when the page is missing or holds no own value of that id or name.
bool IsInheritTarnSetting(IFolder* root, const AnsiString& id, const AnsiString& page, const AnsiString& value);

// The same by a value path below "profiles" ("profiles\" is put in front unless the
// path begins with "profiles", any case): the value is searched at any depth below the
// path's folder and removed. False for a path without a backslash, or when the folder
// or the value is not found.
bool InheritTarnSettingByPath(IFolder* root, const WideString& path);

}  // namespace orl
