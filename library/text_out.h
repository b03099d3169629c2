// The one text-out routine of the exports.
#pragma once

#include <cstdint>

#include "platform/text_types.h"

namespace orl {

// Copies text into a caller's buffer: *length holds the capacity in UTF-16 code units
// including the NUL on entry and the size the whole text needs (its length + 1) on
// return. When the text does not fit, its first capacity - 1 code units and a NUL are
// copied (nothing when the capacity is 0 or less, or the buffer is null), the thread's
// last error becomes ERROR_MORE_DATA and the result is false. A fitting text is copied
// with its NUL and the last error is left alone, so a caller that copies several texts
// sets it to 0 first. A null length gives false and touches nothing.
bool CopyTextOut(const WideString& text, char16_t* buffer, int32_t* length);

// The needed size of a text in the convention's units (its length + 1), saturated.
int32_t TextOutSize(const WideString& text);

}  // namespace orl
