// Process-level services on POSIX systems.
#include <link.h>
#include <unistd.h>

#include <cstring>

#include "platform/process_init.h"

namespace orl {

namespace {

// Lower-cases A to Z; file names are compared without regard to case as on Windows.
std::string Folded(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only the candidate is folded here, so both wanted names must arrive folded. An empty base name,
// as from a path ending in "/", never matches.
bool NameMatches(const std::string& candidate, const std::string& wanted, const std::string& wantedBare) {
  std::string c = Folded(BaseName(candidate));
  return !c.empty() && (c == wanted || c == wantedBare);
}

}  // namespace

void SetLibraryFloatingPointControl() {}

// _exit skips atexit handlers, static destructors and the flushing of stdio buffers.
void EndProcessNow(int exitCode) { _exit(exitCode); }

bool ProcessHasModule(const WideString& fileName) {
  std::string wanted = Folded(WideToUtf8(fileName));
  std::string bare = wanted;
  // "Host.EXE" is folded to "host.exe" and also tried as "host"; a bare ".exe" stays whole.
  if (bare.size() > 4 && bare.compare(bare.size() - 4, 4, ".exe") == 0) bare.resize(bare.size() - 4);
  // The loader usually lists the main program under an empty name, which the walk below skips, so
  // it is checked here.
  if (NameMatches(WideToUtf8(Env::Current()->HostExecutablePath()), wanted, bare)) return true;
  struct Search {
    const std::string* wanted;
    const std::string* bare;
    bool found;
  } search{&wanted, &bare, false};
  // The callback runs before this call returns, so pointers to the local strings stay valid;
  // returning 1 ends the walk.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) -> int {
        auto* s = static_cast<Search*>(data);
        if (info->dlpi_name && *info->dlpi_name && NameMatches(info->dlpi_name, *s->wanted, *s->bare)) {
          s->found = true;
          return 1;
        }
        return 0;
      },
      &search);
  return search.found;
}

}  // namespace orl
