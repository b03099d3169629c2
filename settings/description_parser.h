// The settings description language: bracketed UTF-16 text that builds folders and values.
//
//   [kind\id\name\tabName\tabVersion\tabCompatible\help\...]   opens a folder
//   [/anything]                                                closes the innermost one
//   <kind\id\name\help\...>                                    a value in the open folder
//
// Anything outside elements is skipped; fields are separated by backslashes; there is
// no escape. Unknown folder kinds build plain folders, unknown value kinds unknown
// values; malformed numbers take defaults. The parser reports no errors: a missing ']'
// or '>' ends parsing there, what was built stays. The tree parsed into never nests
// deeper than kMaxTreeDepth (the folders above parent count too); text that would
// open a deeper folder is not parsed.
#pragma once

#include <cstddef>

#include "platform/text_types.h"
#include "settings/folder.h"

namespace orl {

// Parses text from the one-based position cursor, which it advances (nested calls
// share it). With parent given, everything parsed is added to parent and the result is
// none; without, the result is the top-level folder built (the last one when the text
// holds several), or none.
Ref<IFolder> ParseSettingsDescription(const WideString& text, size_t& cursor, IFolder* parent);

// The whole text from position 1 with no parent.
Ref<IFolder> ParseSettingsDescription(const WideString& text);

}  // namespace orl
