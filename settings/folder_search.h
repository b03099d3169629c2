// The searches behind FindFolder, FindValue and FindValueParentPageId, for callers that
// fold their key once (name_match.h) and need no reference: the results are borrowed,
// valid while the tree keeps them. Same order and rules as FindFolder and FindValue
// (folder.h); an empty key finds nothing.
#pragma once

#include "settings/folder.h"
#include "settings/name_match.h"

namespace orl {

IFolder* FindFolderByKey(const IFolder& f, FoldedName key, bool recursive);
// *holder (when given) receives the folder whose own value list holds the result.
IValue* FindValueByKey(const IFolder& f, FoldedName key, bool recursive, const IFolder** holder = nullptr);

}  // namespace orl
