/*
 * Builds the waiting lock from system calls that open a lock file, try once to lock it, and close
 * it. Acquire derives the lock path from the settings file, opens it and polls until the lock is
 * free or the deadline passes. The handle then belongs to the returned object, whose destructor
 * closes it and so unlocks.
 */
#include "settings_lock.h"

#include <cstdlib>
#include <cstdio>
#include <filesystem>

#include "host_os.h"
#include "output.h"

namespace orlcli {

std::string LockFilePath(const std::string& settingsFile) {
  // One lock per file, however it is named: a link to the settings file, or a path with
  // "..", takes the lock beside the file the library will write.
  std::error_code ec;
  // weakly_canonical also accepts a file that does not exist yet; if resolving fails, the name is
  // used as given.
  std::filesystem::path resolved = std::filesystem::weakly_canonical(PathFromUtf8(settingsFile), ec);
  return (ec || resolved.empty() ? settingsFile : PathToUtf8(resolved)) + ".lock";
}

std::chrono::milliseconds LockTimeout() {
  const char* text = std::getenv("ORLSETTINGS_LOCK_TIMEOUT");
  if (text && *text) {
    char* end = nullptr;
    double seconds = std::strtod(text, &end);
    // The whole text must be a number: "0.25" gives 250 ms, while "5s", a negative number or 86400
    // falls through to the default.
    if (end && !*end && seconds >= 0 && seconds < 86400) return std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
  }
  return std::chrono::seconds(10);
}

std::unique_ptr<SettingsLock> SettingsLock::Acquire(const std::string& settingsFile, std::chrono::milliseconds timeout,
                                                    std::string* error) {
  std::string path = LockFilePath(settingsFile);
  intptr_t file = OpenLockFile(path);
  if (file == -1) {
    *error = "Could not create the lock file " + Quote(path) +
             " beside the settings file, so nothing can be changed there; name a writable place with --file.";
    return nullptr;
  }
  auto deadline = std::chrono::steady_clock::now() + timeout;
  int pause = 5;
  for (;;) {
    // Trying before looking at the clock lets a timeout of 0 still make one attempt.
    if (TryLockFile(file)) return std::unique_ptr<SettingsLock>(new SettingsLock(path, file));
    if (std::chrono::steady_clock::now() >= deadline) break;
    SleepMilliseconds(pause);
    // The pauses run 5, 10, 20, 40 and then stay at 80 ms, since 40 is still doubled.
    if (pause < 50) pause *= 2;
  }
  CloseLockFile(file);
  double seconds = static_cast<double>(timeout.count()) / 1000.0;
  char shown[32];
  std::snprintf(shown, sizeof shown, "%g", seconds);
  *error = "Another run holds the settings lock " + Quote(path) + "; gave up after " + shown +
           " seconds (ORLSETTINGS_LOCK_TIMEOUT sets the wait). Nothing was changed.";
  return nullptr;
}

SettingsLock::~SettingsLock() { CloseLockFile(file_); }

}  // namespace orlcli
