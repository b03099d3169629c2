// The engine's text and byte types, and the conversions between its texts: all that a
// header needs which holds or passes texts but asks nothing of the operating system.
#pragma once

#include <string>

namespace orl {

using AnsiString = std::string;      // 8-bit text in the Windows-1252 / ANSI code page
using WideString = std::u16string;   // UTF-16 text
using Bytes = std::string;           // arbitrary bytes

// 8-bit texts use the Windows ANSI code page on Windows and Windows-1252 on POSIX.
WideString AnsiToWide(const AnsiString& s);
AnsiString WideToAnsi(const WideString& s);  // characters without a mapping become '?'
WideString Utf8ToWide(const std::string& s);
std::string WideToUtf8(const WideString& s);

}  // namespace orl
