#include "session.h"

#include "ops.h"

#include <filesystem>

#include "../file_io.h"
#include "../host_os.h"
#include "../output.h"

namespace orlcli {

namespace {

// The editions as the sentences below name them.
struct EditionWords {
  const char* whose;        // "the renderer's"
  const char* known;        // how users know it
  const char* command;      // how to run its commands
  const char* defaultFile;  // its own default settings file
};
// Anything but ORL_EDITION_APPLIANCE gets the renderer's words, even ORL_EDITION_NONE, so
// OtherEditionSentence returns before this call when it found nothing foreign.
EditionWords Words(int32_t edition) {
  if (edition == ORL_EDITION_APPLIANCE) {
    return {"the appliance's", " (TarnRender)", "the appliance's command (this program under the name TarnRender)",
            "tarn-settings.bin"};
  }
  // "known" is appended straight after the word "settings", which is why it is empty here and
  // starts with a space for the appliance.
  return {"the renderer's", "", "the renderer's command (orlsettings)", "settings.bin"};
}

}  // namespace

std::string Session::OtherEditionSentence(bool forChange) {
  orlHandle h = handle();
  const int32_t own = orlSettings_GetStoredEdition(h, ORL_STORED_LIBRARY);
  // ORL_EDITION_NONE and unknown numbers do not count as foreign, so a place without a stored
  // edition blocks nothing.
  auto foreign = [own](int32_t e) {
    return (e == ORL_EDITION_RENDERER || e == ORL_EDITION_APPLIANCE) && e != own;
  };
  const int32_t fileEdition = orlSettings_GetStoredEdition(h, ORL_STORED_FILE);
  const int32_t registryEdition = orlSettings_GetStoredEdition(h, ORL_STORED_REGISTRY);
  const bool fromRegistry = (orlSettings_GetStoreState(h) & ORL_STORE_REGISTRY_LOADED) != 0;
  // A save replaces the settings file, and the copy this run loaded; the registry copy
  // that lost to the file is the other edition's second copy, its file keeps them.
  std::string where;
  int32_t other = ORL_EDITION_NONE;
  const bool inFile = foreign(fileEdition);
  // The file is looked at first, and the registry copy counts only if this run loaded it. A
  // foreign registry copy that was not loaded therefore gives no sentence.
  if (inFile) {
    other = fileEdition;
    where = "The settings file " + Quote(file_) + " holds";
  } else if (fromRegistry && foreign(registryEdition)) {
    other = registryEdition;
    where = "The registry copy of the settings, which both editions share and which this run loaded, holds";
  }
  if (other == ORL_EDITION_NONE) return {};
  const EditionWords them = Words(other), us = Words(own);
  const std::string held = where + " " + them.whose + " settings" + them.known;
  if (!forChange) {
    return held + ", which " + us.command + " does not read: what it shows are its own defaults. Run " + them.command +
           " to read them.";
  }
  // The remedy follows the place: another --file helps when the file is foreign, but not against a
  // registry copy that both editions share.
  const std::string remedy = inFile ? "name " + std::string(us.whose) + " own settings file with --file (by default " +
                                          us.defaultFile + ")"
                                    : "keep the editions' settings apart (on Linux each with its own ORL_REGISTRY_ROOT)";
  return held + "; a change by " + us.command + " would replace them with its own defaults, so nothing was changed. Run " +
         them.command + " on them, or " + remedy + ".";
}

void Session::RefuseOtherEdition() {
  std::string sentence = OtherEditionSentence(true);
  if (!sentence.empty()) Refuse(sentence);
}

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
    // A device or a huge file in the settings file's place is refused before the library
    // reads it (an endless one would otherwise be read up to the bound on every run).
    std::filesystem::file_status status = std::filesystem::status(PathFromUtf8(file_), ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
      Refuse(Quote(file_) + " is not a plain file; --file names the settings file itself.");
    }
    if (std::filesystem::is_regular_file(status) && std::filesystem::file_size(PathFromUtf8(file_), ec) > kMaxSettingsBlob &&
        !ec) {
      Refuse(Quote(file_) + " holds more than " + std::to_string(kMaxSettingsBlob) +
             " bytes, too much for a settings file.");
    }
    if (forChange_ && !lock_) lock_ = TakeSettingsLock(file_);
    // The host renders to the primary monitor, as the renderer does when it starts.
    orlMonitor monitor = nullptr;
    for (const HostMonitor& m : ConnectedMonitors()) {
      if (m.primary || !monitor) monitor = m.handle;
    }
    settings_ = std::make_unique<Settings>(file_, monitor);
    if (!settings_->ok()) Refuse("The library could not open the settings.");
    if (forChange_) {
      RefuseOtherEdition();
    } else if (onNotice) {
      std::string notice = OtherEditionSentence(false);
      if (!notice.empty()) onNotice(notice);
    }
    if (forChange_ && (orlSettings_GetStoreState(settings_->handle()) & ORL_STORE_FILE_UNREADABLE) && onNotice) {
      onNotice("The settings file " + Quote(file_) + " held no readable settings; the change goes ahead on the defaults "
               "and the unreadable file is kept as " + Quote(file_ + ".unreadable") + ".");
    }
  }
  return settings_->handle();
}

bool Session::Appliance() { return orlSettings_GetStoredEdition(handle(), ORL_STORED_LIBRARY) == ORL_EDITION_APPLIANCE; }

int64_t Session::Revision() {
  // Stays 0 when the library does not fill in a revision; its return value is not looked at.
  int64_t revision = 0;
  orlSettings_GetRevision(handle(), &revision);
  return revision;
}

void Session::Discard() { settings_.reset(); }

std::unique_ptr<SettingsLock> TakeSettingsLock(const std::string& file) {
  // The folder of a settings file not made yet (the default place on a first run).
  std::error_code ec;
  std::filesystem::path parent = PathFromUtf8(file).parent_path();
  // A bare name such as settings.bin has no parent, so nothing is created. An error here is not
  // reported by itself; the attempt to take the lock follows in any case.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::string error;
  std::unique_ptr<SettingsLock> lock = SettingsLock::Acquire(file, LockTimeout(), &error);
  if (!lock) Refuse(error);
  return lock;
}

// Only a written settings file counts as saved. A change that reached the registry copy alone is
// still refused, with a message that says so.
void RequireSaved(Session& s) {
  int32_t state = orlSettings_GetStoreState(s.handle());
  if (state & ORL_STORE_FILE_WRITTEN) return;
  if (state & ORL_STORE_REGISTRY_WRITTEN) {
    Refuse("The change was not saved: the settings file " + Quote(s.file()) +
           " could not be written (only the registry copy holds it).");
  }
  Refuse("The change was not saved: neither the settings file " + Quote(s.file()) + " nor the registry copy could be written.");
}

Json Saved(Session& s, Json doc) {
  RequireSaved(s);
  // Read after the save was confirmed, so the answer does not carry a revision for a refused
  // change.
  doc["revision"] = s.Revision();
  return doc;
}

}  // namespace orlcli
