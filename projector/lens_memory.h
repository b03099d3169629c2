// Lens-memory requests and the worker that carries them out.
//
// Profile activation calls RequestLensMemory, which only records the request; one
// background worker per process (started on demand, ending when nothing is left to
// do) takes the latest request, drops it when it equals the last one executed (unless
// the reset flag or the "lensMemoryHack" marker says otherwise), tells the projector
// over TCP to move its lens, and reports the begin and end to the host's callback.
//
// Locking: the process-wide lens-memory lock guards the pending and last requests and
// the worker's thread handle; it is never held during network calls, sleeps or
// callbacks. The reset, enabled and repeat flags and the callback are set without it.
// Every function here is safe to call from any thread, also before
// LensMemoryProcessInit and after LensMemoryProcessShutdown.
#pragma once

#include <cstdint>
#include <string>

namespace orl {

// The host's function: context, and -1 when the lens starts to move or 0 when the move
// has ended (the hosts' boolean). The one calling convention of the 64-bit targets is
// the exports' own, so the host's pointer is kept as it is handed in.
using LensMemoryCallback = void (*)(uint64_t context, int32_t activating);

// Called when the library is loaded: clears the requests, reads the repeat flag (a
// file named "lensMemoryHack" in the library's own folder), and starts the system's
// sockets early when the host is the appliance's "TarnRender.exe" or HKCU
// "Software\Kelbrin\kelHcCtrl" "EnableLanAccess" is 1.
void LensMemoryProcessInit();
// Called when the library is unloaded: forgets the requests, the flags and the
// callback. A worker that still runs finds nothing more to do and ends; it holds a
// reference on the library, so a real unload only happens after it has ended.
void LensMemoryProcessShutdown();

// Stores (type, address, number) as the pending request, replacing a pending one, and
// starts the worker unless it runs. Returns at once. type is "JvcProjector" or
// "SonyProjector" (any other text is treated as JVC); address is dotted-decimal IPv4
// (8-bit text); number is the lens memory, kept as a byte.
void RequestLensMemory(const std::string& type, const std::string& address, int number);

// The enabled flag: set once by the host, read by profile activation. Never cleared
// while the library is loaded.
void EnableLensMemoryHandling();
bool LensMemoryHandlingEnabled();

// Makes the next request run even when it equals the last one executed.
void ResetLensMemory();

// Stores the host's callback and context, replacing earlier ones; null disables
// notifications. The callback runs on the worker thread without any engine lock held.
void RegisterLensMemoryCallback(LensMemoryCallback callback, uint64_t context);

// True while a worker thread exists (diagnostics and tests).
bool LensMemoryWorkerRunning();

}  // namespace orl
