// The temporary files of the Windows layer's atomic replacements, shared by
// WriteFileAtomic and the downloads so that both make them, clean them up and replace
// with them in one way.
#pragma once

#include <windows.h>

#include "platform/env.h"

namespace orl::win32 {

// A new temporary file for replacing path: a hidden name in path's folder ("." + file
// name + ".tmp-<pid>-<n>"), created exclusively and held without sharing while it is
// written. Creating it removes the stale temporaries of the same file. INVALID_HANDLE_VALUE
// on failure.
HANDLE CreateTemporaryFor(const WideString& path, WideString* temp);

// Flushes and closes the temporary file, gives it the protection of the file it
// replaces and renames it over path. On failure it is removed and path is untouched.
bool CommitTemporary(HANDLE file, const WideString& temp, const WideString& path);

// Closes and removes a temporary file that is not wanted.
void DiscardTemporary(HANDLE file, const WideString& temp);

}  // namespace orl::win32
