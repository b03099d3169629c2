// Caller-freed memory and the thread's last error on Windows: the local heap and the
// system's own last error.
#include <windows.h>

#include <cstring>

#include "platform/env.h"

namespace orl {

void* AllocCallerMemory(size_t size) { return size == 0 ? nullptr : LocalAlloc(LPTR, size); }
void* CopyToCallerMemory(const void* data, size_t size) {
  void* p = size == 0 ? nullptr : LocalAlloc(LMEM_FIXED, size);
  if (p) std::memcpy(p, data, size);
  return p;
}
void FreeCallerMemory(void* p) {
  if (p) LocalFree(p);
}
uint32_t GetThreadLastError() { return GetLastError(); }
void SetThreadLastError(uint32_t code) { SetLastError(code); }

}  // namespace orl
