// Bulk operations on the text values of a whole tree.
#pragma once

#include "platform/text_types.h"
#include "settings/folder.h"

namespace orl {

// Every value of kind "string" whose text equals text (code unit by code unit when
// exact, else A to Z and the Latin-1 letters folded), visited from the root with a
// folder's child folders before its own values: removed from its folder when the
// folder's path begins with "root\profiles" (any case), otherwise emptied silently
// (a range that refuses the empty text leaves the value as it is). True when at least
// one value matched. Saves nothing.
bool DeleteStringValues(IFolder* root, const WideString& text, bool exact);

// The same visit; every match receives newText silently (refused where outside the
// value's range). True when at least one value matched.
bool RenameStringValues(IFolder* root, const WideString& oldText, const WideString& newText, bool exact);

}  // namespace orl
