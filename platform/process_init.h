// Process-level services the library needs when it is loaded and when an export fails:
// the floating-point control word, ending the process, and a test for a loaded module.
// Defined per system in platform/win32/process_init.cpp and platform/posix/process_init.cpp.
#pragma once

#include "platform/env.h"

namespace orl {

// Sets the x87 control word the renderer expects (0x133F: every floating-point
// exception masked, extended precision). Does nothing where the build has no x87
// state of its own to set (the POSIX build keeps the system's defaults).
void SetLibraryFloatingPointControl();

// Ends the process at once with exitCode, without running exit handlers.
[[noreturn]] void EndProcessNow(int exitCode);

// True when a module with this file name (case-insensitive) is loaded in the process.
// POSIX: the host executable and every mapped shared object are compared by file name;
// a name ending in ".exe" also matches the same name without it.
bool ProcessHasModule(const WideString& fileName);

}  // namespace orl
