// Preparing a rule text for evaluation: lowercasing, removing comments and blanks,
// and the renaming of size fields in groups that hold zoom settings.
#pragma once

#include "platform/text_types.h"

namespace orl {

// Removes every comment: from a "//" (also one inside quotes) up to, not including,
// the next carriage return or line feed, or up to the end of the text when no line
// break follows.
WideString RemoveRuleComments(const WideString& text);

// Removes, outside quoted text, spaces, tabs, carriage returns, line feeds and every
// character above code 255. A '"' or '\'' outside quotes opens quoted text, which the
// same character closes; nothing inside is removed.
WideString RemoveRuleBlanks(const WideString& text);

// Lowercase, comments, blanks: the text the evaluator reads. Lowercasing is the fold of
// the tree's name matching (A to Z and the Latin-1 capitals), so that a lowered profile
// name still finds its folder.
WideString PreprocessRuleText(const WideString& rules);

// Makes plain srcwidth, srcheight, targetwidth and targetheight refer to the uncropped
// sizes; names that already say cropped or uncropped keep their meaning.
WideString RenameZoomFields(const WideString& text);

// Replaces every occurrence of from (non-empty) by to, left to right, case-sensitive.
WideString ReplaceAllText(const WideString& text, const WideString& from, const WideString& to);

}  // namespace orl
