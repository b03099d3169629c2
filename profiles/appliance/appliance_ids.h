// How the appliance's programs name categories and profiles below "profiles".
//
// A host passes ids such as "customProfileGroup2_profile3": the part before the first
// "_" names the category (the whole id when it has none), so one id names a profile and
// its category at once. Selectable profiles carry a number after "profile" in the part
// behind the first "_"; new categories and profiles take the smallest free number.
#pragma once

#include <cstdint>

#include "platform/text_types.h"
#include "settings/folder.h"

namespace orl {

inline constexpr char kCustomCategoryPrefix[] = "customProfileGroup";
inline constexpr char kActiveProfileId[] = "activeProfileId";

// The category part of id: the text before its first "_", or id itself.
AnsiString TarnCategoryOf(const AnsiString& id);

// The number of a profile id: the part after the first "_" (up to a second "_"), from
// its 8th character on (after "profile"), as a decimal integer; -1 when there is no such
// part or it does not convert.
int32_t TarnProfileNumber(const AnsiString& id);

// The number for a new child of parent whose id begins with prefix (compared without
// regard to case): the smallest of 1..k that no such child uses, k being the number of
// those children, or k + 1 when all are used. A child uses the number written after the
// prefix; a child whose text there is not a number uses none.
int32_t NextTarnNumber(const IFolder* parent, const AnsiString& prefix);

// The folder paths (below the root) the exports resolve for an id.
WideString TarnCategoryPath(const AnsiString& id);                           // profiles\<category>
WideString TarnProfilePath(const AnsiString& id);                            // ...\<id>
// The page of a profile; an id without "_" names a folder directly below "profiles"
// at any depth, such as the temporary profile.
WideString TarnPagePath(const AnsiString& id, const AnsiString& page);

}  // namespace orl
