// Secrets in memory (projector passwords): wiped when done with, and kept out of core
// dumps while they are held.
#pragma once

#include <cstddef>
#include <string>

namespace orl {

// Overwrites n bytes at p with zeros; the compiler cannot drop the writes as dead stores.
void WipeMemory(void* p, size_t n);
// Wipes the whole buffer of s (its capacity, not only its length) and empties it.
void WipeString(std::string* s);

// While at least one SecretHold lives, the process writes no core dump. POSIX: the
// process is made non-dumpable (PR_SET_DUMPABLE 0) when the first hold begins and gets its
// earlier state back when the last one ends. Windows offers no such switch for a process
// (a dump may be written by any process with the right to read its memory), so a hold
// changes nothing there; the secrets are only wiped. Safe for concurrent use.
class SecretHold {
 public:
  SecretHold();
  SecretHold(const SecretHold&);
  SecretHold& operator=(const SecretHold&) { return *this; }
  ~SecretHold();
};

// Whether the process may write a core dump now (POSIX: PR_GET_DUMPABLE; Windows: true).
bool ProcessMayDump();

}  // namespace orl
