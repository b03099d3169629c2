// Caller-freed memory and the thread's last error on POSIX: calloc/free (the same
// allocator as the exported LocalAlloc/LocalFree) and a thread-local number.
#include <cstdlib>
#include <cstring>

#include "platform/env.h"

namespace orl {

namespace {
thread_local uint32_t t_lastError = 0;
}  // namespace

void* AllocCallerMemory(size_t size) { return size == 0 ? nullptr : std::calloc(1, size); }
void* CopyToCallerMemory(const void* data, size_t size) {
  void* p = size == 0 ? nullptr : std::malloc(size);
  if (p) std::memcpy(p, data, size);
  return p;
}
void FreeCallerMemory(void* p) { std::free(p); }
uint32_t GetThreadLastError() { return t_lastError; }
void SetThreadLastError(uint32_t code) { t_lastError = code; }

}  // namespace orl
