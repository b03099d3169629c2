// The Linux library's LocalAlloc, LocalFree, GetLastError and SetLastError, with the
// Windows meanings, so that host code frees returned memory and reads the last error
// the same way on both systems. They share the allocator and the thread-local error
// with the engine (caller_memory.cpp).
#include <cstdlib>

#include "orlSettings.h"
#include "platform/env.h"

extern "C" {

// Always zero-filled, whatever the flags: LMEM_MOVEABLE handles are not offered, the
// result is a pointer in every case. A zero size still gives a unique pointer, as on
// Windows. Null and ERROR_NOT_ENOUGH_MEMORY (8) when memory runs out.
ORL_API void* LocalAlloc(uint32_t flags, size_t bytes) {
  (void)flags;
  void* p = std::calloc(1, bytes == 0 ? 1 : bytes);
  if (!p) orl::SetThreadLastError(8);
  return p;
}

// Null on success (also for a null pointer), as on Windows.
ORL_API void* LocalFree(void* mem) {
  std::free(mem);
  return nullptr;
}

ORL_API uint32_t GetLastError(void) { return orl::GetThreadLastError(); }

ORL_API void SetLastError(uint32_t code) { orl::SetThreadLastError(code); }

}  // extern "C"
