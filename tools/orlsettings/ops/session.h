// The open settings an operation works on: the settings file, the handle opened on it
// (once, on first use) and, for an operation that changes the settings, the settings
// lock taken before the load, so that load, change and save run as one step among the
// runs of every host that takes the lock.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "../library.h"
#include "../settings_lock.h"

namespace orlcli {

class Session {
 public:
  // file: the settings file (UTF-8). forChange: take the settings lock before the
  // handle is opened.
  Session(std::string file, bool forChange);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const std::string& file() const { return file_; }
  // Called with a sentence the user should read before a change goes ahead (a settings
  // file that will be kept aside); the command line prints it on standard error.
  std::function<void(const std::string&)> onNotice;
  bool forChange() const { return forChange_; }
  // Opens the handle on the file (once): takes the lock first when the session is for a
  // change. Throws CliError (exit 1) when the lock is not had or no handle is given, and
  // for a session for a change as RefuseOtherEdition does; a session for reading only
  // gets a notice then.
  orlHandle handle();
  // Throws CliError (exit 1) with a sentence that says how to go on when the stored
  // settings are the other edition's (the settings file, or the registry copy the load
  // took): the first save would replace them with this edition's defaults. Invoke calls
  // it before every operation that changes the settings, whatever the session.
  void RefuseOtherEdition();
  // Whether the stored settings this session loaded are the other edition's (a change
  // would be refused). Opens the handle.
  bool OtherEditionStored() { return !OtherEditionSentence(false).empty(); }
  // Whether the library runs as the appliance edition.
  bool Appliance();
  int64_t Revision();
  // Releases the handle without saving (the lock stays held); the next handle() loads
  // the settings again. What an unfinished change did in memory is gone.
  void Discard();

 private:
  // The sentence on the other edition's stored settings, for a change or for a read;
  // empty when the stored settings are this edition's (or none).
  std::string OtherEditionSentence(bool forChange);

  std::string file_;
  bool forChange_;
  std::unique_ptr<SettingsLock> lock_;
  std::unique_ptr<Settings> settings_;
};

// Takes the settings lock of file, making its folder first when it is missing. Throws
// CliError (exit 1) when the lock is not had in time.
std::unique_ptr<SettingsLock> TakeSettingsLock(const std::string& file);

}  // namespace orlcli
