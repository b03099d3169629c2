// The per-projector memory of the JVC client.
#include "projector/jvc_session_memory.h"

#include <map>
#include <mutex>

#include "platform/env.h"

namespace orl {

namespace {

// One process-wide map, guarded by a mutex, holds an entry per projector key. JvcProjector notes
// each close and asks for the remaining pause before it connects; it also stores the form that was
// accepted and reads it back to order the next attempts. The two halves of an entry are filled
// independently, so either may be unset.
struct Entry {
  bool closed = false;
  uint64_t closedAt = 0;
  std::optional<JvcPasswordForm> form;
};

struct Memory {
  std::mutex mu;
  std::map<std::string, Entry> entries;
};

// Never destroyed: a worker still running at process exit may use it.
Memory& Sessions() {
  static Memory* memory = new Memory();
  return *memory;
}

}  // namespace

void NoteJvcConnectionClosed(const std::string& projector) {
  uint64_t now = Env::Current()->NowMillis();
  Memory& m = Sessions();
  std::lock_guard<std::mutex> lock(m.mu);
  Entry& e = m.entries[projector];
  e.closed = true;
  e.closedAt = now;
}

uint32_t JvcReconnectWait(const std::string& projector) {
  uint64_t now = Env::Current()->NowMillis();
  Memory& m = Sessions();
  std::lock_guard<std::mutex> lock(m.mu);
  auto it = m.entries.find(projector);
  if (it == m.entries.end() || !it->second.closed || now < it->second.closedAt) return 0;
  // Closed at 10000 and asked at 10200, 300 ms remain; from 10500 on the wait is 0. A clock
  // reading before the close also gives 0, which keeps this subtraction from wrapping.
  uint64_t since = now - it->second.closedAt;
  return since >= kJvcReconnectPauseMs ? 0 : static_cast<uint32_t>(kJvcReconnectPauseMs - since);
}

std::optional<JvcPasswordForm> RememberedJvcForm(const std::string& projector) {
  Memory& m = Sessions();
  std::lock_guard<std::mutex> lock(m.mu);
  auto it = m.entries.find(projector);
  return it == m.entries.end() ? std::nullopt : it->second.form;
}

void RememberJvcForm(const std::string& projector, JvcPasswordForm form) {
  Memory& m = Sessions();
  std::lock_guard<std::mutex> lock(m.mu);
  m.entries[projector].form = form;
}

void ForgetJvcSessions() {
  Memory& m = Sessions();
  std::lock_guard<std::mutex> lock(m.mu);
  m.entries.clear();
}

}  // namespace orl
