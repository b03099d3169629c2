#include "held_settings.h"

#include <algorithm>


namespace orlcli {

HeldSettings::HeldSettings(std::string file) : file_(std::move(file)) {}

void HeldSettings::Open() {
  if (session_) return;
  auto session = std::make_unique<Session>(file_, false);
  session->handle();  // throws when the library gives no handle
  // A load starts from the higher of both stored copies, so the handle's revision right
  // after it is the stored revision it reflects (activations raise it later).
  known_ = session->Revision();
  session_ = std::move(session);
}

int64_t HeldSettings::StoredRevision() {
  Open();
  int64_t revision = 0;
  orlSettings_GetStoredRevision(session_->handle(), &revision);
  return revision;
}

bool HeldSettings::Appliance() {
  Open();
  return session_->Appliance();
}

void HeldSettings::Refresh() {
  if (!session_) {
    Open();
    return;
  }
  // Read before the load: a save that lands during it makes the next call load again,
  // rather than going unseen. A stored copy whose tree does not load keeps its higher
  // revision; taking it as known loads only once for it.
  const int64_t stored = StoredRevision();
  if (stored <= known_) return;
  session_.reset();
  Open();
  known_ = std::max(known_, stored);
}

Outcome HeldSettings::Run(const std::string& name, const Json& args, std::unique_ptr<SettingsLock> lock) {
  const Operation* op = FindOperation(name);
  if (!op) return Outcome{false, Json(), "No operation " + Quote(name) + " exists.", kBadUsage};
  if (!op->changes) lock.reset();
  try {
    if (op->changes && !lock) lock = TakeSettingsLock(file_);
    Refresh();
  } catch (const CliError& e) {
    return Outcome{false, Json(), e.message, e.code};
  }
  Outcome out = Invoke(*op, *session_, args);
  // Still under the lock: what is stored now is this operation's own save (or what the
  // held settings already reflected), never another host's.
  if (lock) known_ = std::max(known_, StoredRevision());
  return out;
}

}  // namespace orlcli
