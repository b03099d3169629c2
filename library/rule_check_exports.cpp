// Export: a rule text checked before it is stored, for settings tools that refuse a
// group's autoselectRules with an error instead of saving it.
#include <vector>

#include "library/export_boundary.h"
#include "library/text_out.h"
#include "library/win_errors.h"
#include "profiles/rules/rule_evaluator.h"
#include "profiles/rules/rule_text.h"

using namespace orl;

extern "C" {

ORL_API orlBool ORL_CALL orlSettings_CheckProfileRules(const orlChar* rules, const char* numberNames,
                                                       const char* boolNames, const char* strNames, orlChar* buffer,
                                                       int32_t* length) {
  return GuardedCall("orlSettings_CheckProfileRules", ORL_FALSE, [&]() -> orlBool {
    RuleFieldLists lists;
    lists.numberNames = SplitFieldNames(numberNames);
    lists.boolNames = SplitFieldNames(boolNames);
    lists.strNames = SplitFieldNames(strNames);
    // Every field reads 0, false or empty: null arrays.
    RuleTextCheck check = CheckRuleText(PreprocessRuleText(HostText(rules)), RuleFields(lists));
    WideString text = check.message;
    for (const WideString& name : check.profileNames) text += u"\n" + name;
    SetThreadLastError(kErrorSuccess);
    return ToOrlBool(CopyTextOut(text, HostBuffer(buffer), length));
  });
}

}  // extern "C"
