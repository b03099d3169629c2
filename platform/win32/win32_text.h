// UTF-16 texts of the engine (char16_t) handed to and taken from Win32 (wchar_t, also
// 16 bits on Windows).
#pragma once

#include <string>

#include "platform/env.h"

namespace orl::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16 units");

inline const wchar_t* W(const WideString& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }
inline std::wstring ToW(const WideString& s) { return std::wstring(s.begin(), s.end()); }
inline WideString FromW(const wchar_t* p, size_t n) { return WideString(reinterpret_cast<const char16_t*>(p), n); }
inline WideString FromW(const std::wstring& s) { return FromW(s.data(), s.size()); }

}  // namespace orl::win32
