// File helpers of the POSIX layer on native (UTF-8) paths, shared by the file
// services and the registry emulation so that both use one atomic-write routine.
#pragma once

#include <string>

#include "platform/env.h"

namespace orl::posix {

// The UTF-8 file name of a UTF-16 path.
inline std::string NativePath(const WideString& path) { return WideToUtf8(path); }

// Everything up to the last "/", or "." when there is none; "/" for a file in the root.
std::string FolderOf(const std::string& path);

// See Env::ReadFile.
bool ReadWholeFile(const std::string& path, Bytes* out);

// See Env::WriteFileAtomic: temporary file in the same folder (O_EXCL, unique name,
// mode 0600, locked with flock while it is written), every byte written, fsync, rename
// over path, fsync of the folder. A replaced file's mode is kept. On failure the
// temporary file is removed and path is untouched. Removes the temporary files of
// earlier writes to path that no writer holds any more.
bool WriteFileAtomically(const std::string& path, const Bytes& data);

// Whether a folder entry is a temporary file of an atomic write to a file named base:
// "." + base + ".tmp-" + digits + "-" + digits.
bool IsTemporaryOf(const std::string& entry, const std::string& base);

// See Env::CreateDirectories; new folders are for their owner only (0700).
bool MakeDirectories(const std::string& path);

}  // namespace orl::posix
