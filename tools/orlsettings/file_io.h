// Reading and writing the files that commands name: every read is bounded, and every
// failure is one sentence (thrown as a refusal), never an exception of the stream library.
#pragma once

#include <cstddef>
#include <string>

#include "text.h"

namespace orlcli {

// The longest settings blob the library reads (a settings file, an imported blob).
inline constexpr size_t kMaxSettingsBlob = size_t(64) << 20;

// The whole file, at most maxBytes. Refuses (exit 1) a folder, a file that cannot be
// opened or read, and one larger than maxBytes (so endless devices end too); what names
// the content in the sentences ("an EDID", "a settings blob").
Bytes ReadFileBounded(const std::string& pathUtf8, size_t maxBytes, const std::string& what);
// Replaces the file's content; refuses when it cannot be written whole.
void WriteFileWhole(const std::string& pathUtf8, const Bytes& bytes);

}  // namespace orlcli
