// Decimal number texts as the settings model reads them: an optional sign and one or
// more decimal digits, nothing else, within the type's range. Anything else does not
// parse (the callers substitute their defaults).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/text_types.h"

namespace orl {

std::optional<int32_t> ParseInt32(const AnsiString& text);
std::optional<int64_t> ParseInt64(const AnsiString& text);
std::optional<int32_t> ParseInt32(const WideString& text);
std::optional<int64_t> ParseInt64(const WideString& text);

// The decimal text: a leading '-' when negative, no padding.
AnsiString DecimalText(int64_t value);

}  // namespace orl
