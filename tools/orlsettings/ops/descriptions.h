// The description of every setting, the tool's own reference data (reference/
// descriptions.txt, compiled in): what a value changes, what its choices mean and when
// to change it. The engine's help texts are left as they are.
//
// A description is found by the value's key: the id of the folder that holds the value
// and the value's id, joined by a backslash ("artifactRemoval\debandLevel"). A page keeps
// its id wherever it stands (in a profile of a group, in an appliance profile), so one
// key covers every copy of it. Folders made at run time under ids of their own are
// named by their kind instead: "<profile group>", "<profile>", "<identification>".
// A key's value id may end in "*" to cover a family of values ("keys\key*").
#pragma once

#include <string>

#include "../library.h"

namespace orlcli {

// The key of a value whose folder has that id and kind (as ORL_FOLDER_KIND names it).
std::string DescriptionKey(const std::string& folderId, const std::string& folderKind, const std::string& valueId);

// The description for a key; empty when there is none. Matching ignores case.
std::string DescriptionForKey(const std::string& key);

// The description of the value at path (any path the library resolves; its canonical
// path is looked up); empty when the path names no value or none is written for it.
std::string DescriptionAt(orlHandle h, const std::string& path);

// Whether every word of words (split at blanks) occurs in text, without regard to case.
bool HasEveryWord(const std::string& text, const std::string& words);

}  // namespace orlcli
