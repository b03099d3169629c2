// Texts handed to the host.
#include "library/text_out.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "library/win_errors.h"
#include "platform/env.h"

namespace orl {

// Counts UTF-16 units with the closing zero, so an empty text needs 1; capping before the addition
// keeps the result within int32_t.
int32_t TextOutSize(const WideString& text) {
  constexpr size_t kMax = static_cast<size_t>(std::numeric_limits<int32_t>::max());
  return static_cast<int32_t>(std::min(text.size(), kMax - 1) + 1);
}

bool CopyTextOut(const WideString& text, char16_t* buffer, int32_t* length) {
  if (!length) return false;
  int32_t capacity = buffer ? *length : 0;
  int32_t needed = TextOutSize(text);
  *length = needed;
  if (capacity >= needed) {
    std::memcpy(buffer, text.data(), text.size() * sizeof(char16_t));
    buffer[text.size()] = 0;
    return true;
  }
  // The text is cut to fit: "abcdef" needs 7, and with room for 4 the host gets "abc" and a zero
  // while length says 7.
  if (capacity > 0) {
    size_t n = static_cast<size_t>(capacity - 1);
    std::memcpy(buffer, text.data(), n * sizeof(char16_t));
    buffer[n] = 0;
  }
  SetThreadLastError(kErrorMoreData);
  return false;
}

}  // namespace orl
