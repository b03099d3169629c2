// The advisory settings lock: serialises the load-change-save of one settings file among
// the runs of this tool and every other host that takes it (the settings server holds it
// around each change). It is a lock file beside the settings file, the settings file's
// resolved name + ".lock", locked exclusively (POSIX flock, Windows LockFileEx); the lock goes
// with the process, so a run that dies leaves nothing locked. The file itself stays.
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace orlcli {

class SettingsLock {
 public:
  // Takes the lock of settingsFile, trying again until timeout has passed. On failure
  // returns null and *error holds one sentence: the lock file could not be made (an
  // unwritable place), or another run held the lock for the whole wait.
  static std::unique_ptr<SettingsLock> Acquire(const std::string& settingsFile, std::chrono::milliseconds timeout,
                                               std::string* error);
  ~SettingsLock();  // releases the lock
  SettingsLock(const SettingsLock&) = delete;
  SettingsLock& operator=(const SettingsLock&) = delete;

  const std::string& path() const { return path_; }

 private:
  SettingsLock(std::string path, intptr_t file) : path_(std::move(path)), file_(file) {}
  std::string path_;
  intptr_t file_;
};

// The lock file of a settings file: beside the file its path resolves to (links and ".."
// followed), so that every name of one file shares one lock.
std::string LockFilePath(const std::string& settingsFile);
// How long a change waits for the lock: ORLSETTINGS_LOCK_TIMEOUT in seconds (fractions
// allowed, 0 tries once), 10 seconds when unset or not a number.
std::chrono::milliseconds LockTimeout();

// The system's side (posix/, win32/): open or create the lock file for its owner only,
// never through a link (-1 on failure),
// try once to lock it exclusively, and close it (which also unlocks).
intptr_t OpenLockFile(const std::string& pathUtf8);
bool TryLockFile(intptr_t file);
void CloseLockFile(intptr_t file);
void SleepMilliseconds(int ms);

}  // namespace orlcli
