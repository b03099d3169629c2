/*
 * Supplies the texts for rule evaluation errors. Errors without a variable part are constant
 * arrays; the others are built on request by functions that hand their fixed parts to Wrap, which
 * puts the caller's text between them. Nothing is kept between calls, so a built message depends
 * on its argument alone.
 */
#include "profiles/rules/rule_messages.h"

namespace orl {
namespace rule_message {

// A const array at namespace scope has internal linkage by default. The extern declarations in the
// included header give these external linkage, which other files need in order to link to them.
const char16_t kExpectedStatement[] = u"Expected some sort of \"if\" or \"else\" statement.";
const char16_t kNeedBrackets[] = u"You need to put every statement into brackets.";
const char16_t kExpectedConnector[] = u"Expected some sort of \"and\" or \"or\" statement.";
const char16_t kMixedConnectors[] = u"Don't mix \"and\" and \"or\" in the same bracket level.";
const char16_t kMixedArithmetic[] = u"Don't mix add/sub and mul/div operators in the same bracket.";

namespace {
// The inserted text goes in unchanged, without escaping quotes in it: UnknownStringField with foo
// gives Unknown string field "foo".
WideString Wrap(const char16_t* before, const WideString& inserted, const char16_t* after) {
  return WideString(before) + inserted + after;
}
}  // namespace

WideString UnknownBooleanField(const WideString& name) { return Wrap(u"Unknown boolean field \"", name, u"\"."); }
WideString InvalidBooleanOperator(const WideString& op) { return Wrap(u"Invalid boolean operator \"", op, u"\"."); }
WideString UnknownStringField(const WideString& name) { return Wrap(u"Unknown string field \"", name, u"\"."); }
WideString InvalidFieldValue(const WideString& name) { return Wrap(u"Invalid value for field \"", name, u"\"."); }
WideString InvalidStringOperator(const WideString& op) { return Wrap(u"Invalid string operator \"", op, u"\"."); }
WideString InvalidOperator(const WideString& op) { return Wrap(u"Invalid operator \"", op, u"\"."); }
WideString UnknownNumberField(const WideString& operand) { return Wrap(u"Unknown number field \"", operand, u"\"."); }
WideString CannotInterpret(const WideString& rest) { return Wrap(u"Don't know how to interpet \"", rest, u"\"."); }
WideString ProfileNotFound(const WideString& name) { return Wrap(u"Profile \"", name, u"\" not found."); }

}  // namespace rule_message
}  // namespace orl
