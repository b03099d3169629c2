// 8-bit texts on Windows: the ANSI code page of the system.
#include <windows.h>

#include <climits>

#include "platform/env.h"

namespace orl {

WideString AnsiToWide(const AnsiString& s) {
  if (s.empty() || s.size() > INT_MAX) return {};
  int n = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  if (n <= 0) return {};
  WideString out(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), reinterpret_cast<wchar_t*>(out.data()), n);
  return out;
}

// No best-fit replacements ("Ā" would become "A"): a character the code page lacks is
// '?', as on the other systems.
AnsiString WideToAnsi(const WideString& s) {
  if (s.empty() || s.size() > INT_MAX) return {};
  auto src = reinterpret_cast<const wchar_t*>(s.data());
  int len = static_cast<int>(s.size());
  int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, src, len, nullptr, 0, "?", nullptr);
  if (n <= 0) return {};
  AnsiString out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, src, len, out.data(), n, "?", nullptr);
  return out;
}

}  // namespace orl
