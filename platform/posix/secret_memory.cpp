// Secrets on POSIX systems: explicit_bzero, and the process's dumpable flag.
#include "platform/secret_memory.h"

#include <string.h>
#include <sys/prctl.h>

#include <mutex>

namespace orl {

namespace {

std::mutex g_holdMutex;
int g_holds = 0;
int g_dumpableBefore = 1;

void Begin() {
  std::lock_guard<std::mutex> lock(g_holdMutex);
  if (g_holds++ == 0) {
    g_dumpableBefore = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  }
}

void End() {
  std::lock_guard<std::mutex> lock(g_holdMutex);
  if (--g_holds == 0 && g_dumpableBefore > 0) ::prctl(PR_SET_DUMPABLE, g_dumpableBefore, 0, 0, 0);
}

}  // namespace

void WipeMemory(void* p, size_t n) {
  if (p && n) ::explicit_bzero(p, n);
}

void WipeString(std::string* s) {
  if (!s) return;
  s->resize(s->capacity());
  WipeMemory(s->data(), s->size());
  s->clear();
}

SecretHold::SecretHold() { Begin(); }
SecretHold::SecretHold(const SecretHold&) { Begin(); }
SecretHold::~SecretHold() { End(); }

bool ProcessMayDump() { return ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) > 0; }

}  // namespace orl
