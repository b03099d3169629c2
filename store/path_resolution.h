// Resolving the host's paths against a settings tree.
//
// A path is UTF-16 text of ids or display names joined by backslashes, relative to the
// root (whose own id is never matched), compared without regard to case; an empty
// component matches nothing. Value paths: the first folder component is searched at
// any depth, each further one among the direct children of the folder reached, and
// the value at any depth below the last folder. Folder paths: every component at any
// depth below the folder reached so far.
//
// The Find functions search first below the current display's device folder (for a
// "receiver", the folder of the device behind it) and then from the root; an empty
// current identification makes them plain lookups from the root. A value of another
// kind than the one asked for counts as not found. Results are borrowed through Refs;
// the caller holds the handle's lock. Nothing here throws except on exhausted memory.
#pragma once

#include <string_view>

#include "platform/text_types.h"
#include "settings/folder.h"

namespace orl {

// Value kind names.
inline constexpr char kKindString[] = "string";
inline constexpr char kKindInteger[] = "integer";
inline constexpr char kKindBoolean[] = "boolean";
inline constexpr char kKindBinary[] = "binary";

Ref<IValue> FindDeviceValue(const AnsiString& currentId, IFolder* root, std::u16string_view path, const char* kind);
Ref<IFolder> FindDeviceFolder(const AnsiString& currentId, IFolder* root, std::u16string_view path);

// The appliance's read resolution of a bare value id: the temporary profile, the
// active profiles of the custom groups, of the other selectable groups, the active
// signal profiles holding the value's page, and last the plain tree. None when
// nothing of that kind is found.
Ref<IValue> FindTarnValue(IFolder* root, const AnsiString& id, const char* kind);

// The id of the profile folder whose copy of the value is in effect (any kind); empty
// when no active profile holds one. The temporary profile and the plain tree are not
// consulted.
AnsiString FindSupplyingProfile(IFolder* root, const AnsiString& id);

// Appliance only (does nothing otherwise, or when v's folder has no parent): after v
// was set, deletes the temporary profile's value of the same page and id, unless v
// lies in a profile that does not supply the setting.
void ClearTemporaryOverride(IFolder* root, IValue* v);

// True when path begins with "base\" (any case): appliance reads then skip the
// profile resolution.
bool HasBasePrefix(std::u16string_view path);

// True when text begins with prefix, A to Z and the Latin-1 letters folded.
bool StartsWithFolded(const AnsiString& text, const char* prefix);

}  // namespace orl
