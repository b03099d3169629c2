#include "session.h"

#include "ops.h"

#include <filesystem>

#include "../host_os.h"
#include "../output.h"

namespace orlcli {

Session::Session(std::string file, bool forChange) : file_(std::move(file)), forChange_(forChange) {}

Session::~Session() {
  settings_.reset();  // the handle goes before the lock is released
  lock_.reset();
}

orlHandle Session::handle() {
  if (!settings_) {
    std::error_code ec;
    if (std::filesystem::is_directory(PathFromUtf8(file_), ec)) {
      Refuse(Quote(file_) + " is a folder; --file names the settings file itself, e.g. " +
             Quote(PathToUtf8(PathFromUtf8(file_) / "settings.bin")) + ".");
    }
    if (forChange_ && !lock_) {
      // The folder of a settings file not made yet (the default place on a first run).
      std::filesystem::path parent = PathFromUtf8(file_).parent_path();
      if (!parent.empty()) std::filesystem::create_directories(parent, ec);
      std::string error;
      lock_ = SettingsLock::Acquire(file_, LockTimeout(), &error);
      if (!lock_) Refuse(error);
    }
    // The host renders to the primary monitor, as the renderer does when it starts.
    orlMonitor monitor = nullptr;
    for (const HostMonitor& m : ConnectedMonitors()) {
      if (m.primary || !monitor) monitor = m.handle;
    }
    settings_ = std::make_unique<Settings>(file_, monitor);
    if (!settings_->ok()) Refuse("The library could not open the settings.");
    if (forChange_ && (orlSettings_GetStoreState(settings_->handle()) & ORL_STORE_FILE_UNREADABLE) && onNotice) {
      onNotice("The settings file " + Quote(file_) + " held no readable settings; the change goes ahead on the defaults "
               "and the unreadable file is kept as " + Quote(file_ + ".unreadable") + ".");
    }
  }
  return settings_->handle();
}

bool Session::Appliance() {
  Text temporary = FromUtf8("profiles\\xtraProfiles\\temporary");
  return orlSettings_PathExists(handle(), temporary.c_str()) != 0;
}

int64_t Session::Revision() {
  int64_t revision = 0;
  orlSettings_GetRevision(handle(), &revision);
  return revision;
}

void Session::Discard() { settings_.reset(); }

void RequireSaved(Session& s) {
  int32_t state = orlSettings_GetStoreState(s.handle());
  if (state & ORL_STORE_FILE_WRITTEN) return;
  if (state & ORL_STORE_REGISTRY_WRITTEN) {
    Refuse("The change was not saved: the settings file " + Quote(s.file()) +
           " could not be written (only the registry copy holds it).");
  }
  Refuse("The change was not saved: neither the settings file " + Quote(s.file()) + " nor the registry copy could be written.");
}

}  // namespace orlcli
