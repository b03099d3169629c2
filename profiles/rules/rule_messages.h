// The evaluator's messages, one per error, as the settings editor shows them.
#pragma once

#include "platform/text_types.h"

namespace orl {

namespace rule_message {
// The arrays are declared without a bound, so sizeof cannot be applied to them in an including
// file; their end is found by the terminating zero.
extern const char16_t kExpectedStatement[];
extern const char16_t kNeedBrackets[];
extern const char16_t kExpectedConnector[];
extern const char16_t kMixedConnectors[];
extern const char16_t kMixedArithmetic[];
// These functions return a new string by value, so the argument need not outlive the call.
WideString UnknownBooleanField(const WideString& name);
WideString InvalidBooleanOperator(const WideString& op);
WideString UnknownStringField(const WideString& name);
WideString InvalidFieldValue(const WideString& name);
WideString InvalidStringOperator(const WideString& op);
WideString InvalidOperator(const WideString& op);
WideString UnknownNumberField(const WideString& operand);
WideString CannotInterpret(const WideString& rest);
WideString ProfileNotFound(const WideString& name);
}  // namespace rule_message

}  // namespace orl
