/*
 * Turns the host's name lists into wide strings for lookup and reads values by the index a lookup
 * returns, so a name's position must match its entry in the host's array.
 */
#include "profiles/rules/rule_fields.h"

namespace orl {

namespace {
std::vector<WideString> Widen(const std::vector<AnsiString>& names) {
  std::vector<WideString> out;
  out.reserve(names.size());
  for (const auto& n : names) out.push_back(AnsiToWide(n));
  return out;
}
}  // namespace

RuleFields::RuleFields(const RuleFieldLists& lists)
    : lists_(lists),
      numberNames_(Widen(lists.numberNames)),
      boolNames_(Widen(lists.boolNames)),
      strNames_(Widen(lists.strNames)) {}

int RuleFields::Find(const std::vector<WideString>& names, const WideString& name) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

double RuleFields::NumberAt(int i) const { return lists_.numberValues ? lists_.numberValues[i] : 0.0; }

bool RuleFields::BoolAt(int i) const { return lists_.boolValues && lists_.boolValues[i] != 0; }

WideString RuleFields::StrAt(int i) const {
  if (!lists_.strValues || !lists_.strValues[i]) return WideString();
  // Copies the host's text up to its terminating zero, at the moment of the call.
  return WideString(lists_.strValues[i]);
}

std::vector<AnsiString> SplitFieldNames(const char* text) {
  std::vector<AnsiString> out;
  if (!text || !*text) return out;
  AnsiString current;
  for (const char* p = text; *p; ++p) {
    if (*p == '|') {
      out.push_back(current);
      current.clear();
    } else {
      current.push_back(*p);
    }
  }
  // The last name has no bar after it: "a||b" gives "a", "" and "b", and keeping the empty one
  // preserves the positions of later names.
  out.push_back(current);
  return out;
}

}  // namespace orl
