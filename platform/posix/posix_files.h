// File helpers of the POSIX layer on native (UTF-8) paths, shared by the file
// services and the registry emulation so that both use one atomic-write routine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/env.h"

namespace orl::posix {

// The UTF-8 file name of a UTF-16 path.
inline std::string NativePath(const WideString& path) { return WideToUtf8(path); }

// Everything up to the last "/", or "." when there is none; "/" for a file in the root.
std::string FolderOf(const std::string& path);

// See Env::ReadFile.
bool ReadWholeFile(const std::string& path, Bytes* out, size_t maxBytes = SIZE_MAX);

// Writes every byte to fd; false on a failed write.
bool WriteAll(int fd, const char* p, size_t n);
// Writes head and then body to fd, both in one gathered write where the system takes
// them at once; false on a failed write.
bool WriteAll(int fd, std::string_view head, std::string_view body);

// A temporary file for replacing a file atomically, as WriteFileAtomically makes it: a
// new hidden name in the file's folder, created exclusively (never through a link) with
// mode 0600 and locked so that no other writer takes it for a stale one. Creating it
// removes the stale temporaries of the same file.
struct TemporaryFile {
  int fd = -1;
  std::string name;
};
// False when no temporary file can be made for path.
bool CreateTemporaryFor(const std::string& path, TemporaryFile* t);
// Gives the temporary file the mode of the file it replaces (when there is one), syncs
// it, renames it over path and closes it. On failure it is removed and path is untouched.
bool CommitTemporary(TemporaryFile* t, const std::string& path);
// Removes and closes a temporary file that is not wanted.
void DiscardTemporary(TemporaryFile* t);

// See Env::WriteFileAtomic: temporary file in the same folder (O_EXCL, unique name,
// mode 0600, locked with flock while it is written), every byte written, fsync, rename
// over path, fsync of the folder. A replaced file's mode is kept. On failure the
// temporary file is removed and path is untouched. Removes the temporary files of
// earlier writes to path that no writer holds any more.
bool WriteFileAtomically(const std::string& path, const Bytes& data);
// The same for a file holding head followed by data (no joined copy is made).
bool WriteFileAtomically(const std::string& path, std::string_view head, std::string_view data);

// Whether a folder entry is a temporary file of an atomic write to a file named base:
// "." + base + ".tmp-" + digits + "-" + digits.
bool IsTemporaryOf(const std::string& entry, const std::string& base);

// See Env::CreateDirectories; new folders are for their owner only (0700).
bool MakeDirectories(const std::string& path);

}  // namespace orl::posix
