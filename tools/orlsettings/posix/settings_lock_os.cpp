// The settings lock file on POSIX systems: flock on a file descriptor.
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include "../settings_lock.h"

namespace orlcli {

intptr_t OpenLockFile(const std::string& path) {
  // A link in the lock file's place is refused: through it another user could make this
  // run create or lock a file of their choosing.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  return fd < 0 ? -1 : fd;
}

bool TryLockFile(intptr_t file) { return ::flock(static_cast<int>(file), LOCK_EX | LOCK_NB) == 0; }

void CloseLockFile(intptr_t file) {
  if (file >= 0) ::close(static_cast<int>(file));
}

void SleepMilliseconds(int ms) {
  timespec t{ms / 1000, (ms % 1000) * 1000000L};
  while (::nanosleep(&t, &t) != 0) {
  }
}

}  // namespace orlcli
