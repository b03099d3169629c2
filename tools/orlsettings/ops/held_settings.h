// The settings held open across operations, for a host that runs many of them (the
// editor's server): one session for its whole life, so that what lives only in the
// library's memory (which profile is active, automatic selection switched off) lasts
// from one operation to the next instead of ending with each load.
//
// What others save is never overwritten: an operation that changes the settings takes
// the settings lock first (the lock of every run of the command line), and every
// operation loads the settings anew when the stored revision has grown past the one the
// held settings reflect, i.e. when another host saved meanwhile. That load resets the
// selection, as every load of the library does. The library saves each change as it
// happens. Not for concurrent use: the caller runs one operation at a time.
#pragma once

#include <memory>
#include <string>

#include "ops.h"

namespace orlcli {

class HeldSettings {
 public:
  explicit HeldSettings(std::string file);

  const std::string& file() const { return file_; }
  // Opens the settings now (they open on first use otherwise). Throws CliError (exit 1)
  // when the library gives no handle.
  void Open();
  // Runs the operation of that name on the held settings, as InvokeOnFile does on a
  // session of its own. A change runs under lock when one is given (the caller took it
  // with TakeSettingsLock before it waited for anything else) and takes the lock itself
  // otherwise. Never throws.
  Outcome Run(const std::string& name, const Json& args, std::unique_ptr<SettingsLock> lock = nullptr);
  // The revision stored now (settings file or registry copy), read afresh.
  int64_t StoredRevision();
  // Whether the library runs as the appliance edition.
  bool Appliance();

 private:
  // Loads the settings anew when another host saved since they were loaded.
  void Refresh();

  std::string file_;
  std::unique_ptr<Session> session_;
  // The stored revision the held settings reflect: what was loaded, or the last save
  // made under the lock. -1 before the first load.
  int64_t known_ = -1;
};

}  // namespace orlcli
