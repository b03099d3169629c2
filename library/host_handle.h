// The handle and the texts as the exports take them from a host and give them back.
#pragma once

#include <cstddef>
#include <string_view>

#include "orlSettings.h"
#include "store/settings_handle.h"

namespace orl {

inline TSettingsHandle* FromOrlHandle(orlHandle h) { return reinterpret_cast<TSettingsHandle*>(h); }
inline orlHandle ToOrlHandle(TSettingsHandle* h) { return reinterpret_cast<orlHandle>(h); }

// The host's UTF-16 text as the engine's; a null pointer is the empty text.
static_assert(sizeof(orlChar) == sizeof(char16_t), "orlChar is a UTF-16 code unit");
inline WideString HostText(const orlChar* s) {
  if (!s) return WideString();
  const char16_t* p = reinterpret_cast<const char16_t*>(s);
  size_t n = 0;
  while (p[n]) ++n;
  return WideString(p, n);
}
// The same without a copy: valid while the host's text is.
inline std::u16string_view HostTextView(const orlChar* s) {
  if (!s) return std::u16string_view();
  return std::u16string_view(reinterpret_cast<const char16_t*>(s));
}
inline char16_t* HostBuffer(orlChar* s) { return reinterpret_cast<char16_t*>(s); }

}  // namespace orl
