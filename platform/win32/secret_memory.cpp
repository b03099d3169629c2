// Secrets on Windows: SecureZeroMemory. Windows has no switch that keeps a process's
// memory out of dumps, so a hold changes nothing.
#include <windows.h>

#include "platform/secret_memory.h"

namespace orl {

void WipeMemory(void* p, size_t n) {
  if (p && n) SecureZeroMemory(p, n);
}

void WipeString(std::string* s) {
  if (!s) return;
  s->resize(s->capacity());
  WipeMemory(s->data(), s->size());
  s->clear();
}

SecretHold::SecretHold() = default;
SecretHold::SecretHold(const SecretHold&) {}
SecretHold::~SecretHold() = default;

bool ProcessMayDump() { return true; }

}  // namespace orl
