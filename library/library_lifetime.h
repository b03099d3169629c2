// What the library does when it is loaded into a process and when it is unloaded.
//
// Load: the x87 control word 0x133F (Windows build), the appliance flag, the
// lens-memory state, and in the appliance's renderer the crash handler that ends the
// process after any reported failure, unless the marker file "noCrashExit" lies in
// the host executable's folder. Unload: the lens-memory state and the geometry list
// are released; open handles are neither saved nor freed.
//
// A static object of library_lifetime.cpp runs both as the library's global
// constructor and destructor; tests may call them directly.
#pragma once

namespace orl {

inline constexpr char16_t kNoCrashExitMarker[] = u"noCrashExit";

void OnLibraryLoad();
void OnLibraryUnload();

}  // namespace orl
