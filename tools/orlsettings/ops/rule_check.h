// The check of a profile group's selection rules before they are stored: the library
// reads every statement with the fields the hosts supply (all at 0, false or empty), and
// the host adds a hint in its own words to the evaluator's message and a warning for
// each name that is no profile of the group. set of a group's autoselectRules refuses a
// text with an error unless forced; the editor calls the same check as it is typed.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../library.h"

namespace orlcli {

struct RuleField {
  const char* name;
  const char* kind;  // "number", "boolean", "string"
  const char* meaning;
};

// The fields the hosts supply for rules (docs/RULES.md lists them with their units).
// Fields whose names begin with "file" are file-name masks; every such name a text uses
// counts as supplied.
const std::vector<RuleField>& KnownRuleFields();

// {"ok", "message" (the evaluator's, empty when fine), "hint" (the host's sentence, with
// a message), "profiles" (the names the statements choose), "unknownProfiles" (those that
// name no profile of the group at groupPath), "warnings" (sentences)}. groupPath may be
// empty (no profiles are known then, and no names are warned about).
nlohmann::json CheckRules(orlHandle h, const std::string& groupPath, const std::string& rules);

// The host's hint for an evaluator's message about the rules text; empty when it has none.
std::string RuleHint(const std::string& message);

// Whether the value at path is a profile group's autoselectRules; the group's path then.
bool IsGroupRules(orlHandle h, const std::string& path, std::string* groupPath);

}  // namespace orlcli
