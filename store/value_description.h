// What a host's settings editor shows about one value or folder: kind, range in text
// and parsed form, default and neutral value as text, the page that holds it, whether
// it is profileable or lives inside a profile. Read-only views of the model; the
// caller holds the handle's lock.
#pragma once

#include <cstdint>
#include <vector>

#include "orlSettings.h"
#include "platform/text_types.h"
#include "settings/folder.h"

namespace orl {

// The value a host's path names, tried as string, integer, boolean, binary in turn (the
// order of the typed reads); none when no value of a known kind resolves.
Ref<IValue> ResolveAnyValue(const AnsiString& currentId, IFolder* root, const WideString& path);

// The range items of a value: the "|"-separated items of a string or integer range;
// empty for booleans, binaries and empty ranges.
std::vector<WideString> RangeItems(const IValue& v);

// The numbers and flags of the value (orlValueInfo).
orlValueInfo DescribeValueInfo(const IValue& v);

// One text field of a value (ORL_VALUE_*); false for an unknown field.
bool ValueInfoText(const IValue& v, int32_t field, WideString* out);

// The path of a folder or value below the root: ids joined by backslashes, without
// the root's own id.
AnsiString PathBelowRoot(const AnsiString& fullPath);

// The numbers and flags of a folder (orlFolderInfo), and one text field (ORL_FOLDER_*).
orlFolderInfo DescribeFolderInfo(const IFolder& f);
bool FolderInfoText(const IFolder& f, int32_t field, WideString* out);

}  // namespace orl
