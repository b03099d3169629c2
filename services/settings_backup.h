// Settings backups: in numbered slots of the web service, or in a local file.
//
// Storing takes the settings blob from the caller, who holds the handle's lock only
// while it copies the blob; the network request or the file write runs without it.
// Restoring runs with the handle's lock held by the caller (the export boundary) for
// the whole work, including the network request, and replaces the handle's tree only
// when the backup rebuilds.
#pragma once

#include <functional>

#include "store/settings_handle.h"

namespace orl {

// The steps of the load sequence that a restore runs, handed in by the export: they
// call into the subsystems above the store, which the services do not reach into.
struct RestoreSteps {
  // The tree rebuilt from a settings blob, or none (ReadSettingsBlob).
  std::function<Ref<IFolder>(const Bytes& blob)> rebuild;
  // The default tree with the connected monitors and the default profile folders.
  std::function<Ref<IFolder>()> defaults;
  // The render target selected for monitor and the profiles reset.
  std::function<void(TSettingsHandle& handle, MonitorHandle monitor)> take;
};

// The handle's settings blob, copied under its lock; empty when the handle gives none.
using SettingsBlobSource = std::function<Bytes()>;

// With a name: the settings, dated today (UTC) and named, are stored in the slot. Without
// a name (empty): the slot is emptied, and settings is not called. True when the service
// answered "success"; false, with nothing sent, when settings gives no blob.
bool StoreBackupSlot(const SettingsBlobSource& settings, const AnsiString& serial, int32_t slot,
                     const AnsiString& name);

// Slot -1: the tree becomes a fresh default tree with the connected monitors, stored as
// revision 2. Any other slot: its content is fetched, rebuilt, becomes the handle's tree
// and is saved, as an import does; the handle then takes the revision stored in the
// backup. Either way the render target
// is selected for monitor and the profiles are reset. False, with nothing changed, when
// the slot gives no settings blob that rebuilds.
bool RestoreBackupSlot(TSettingsHandle& h, const AnsiString& serial, int32_t slot, MonitorHandle monitor,
                       const RestoreSteps& steps);

// Writes the settings blob to the file, atomically: true only when the whole blob is in
// place. On failure an existing file is left as it was; with no path, settings is not
// called.
bool StoreBackupFile(const SettingsBlobSource& settings, const WideString& path);

// Reads the file, which must be a settings blob that rebuilds; its tree replaces the
// handle's with the file's revision, the render target is selected, the profiles are
// reset and the settings are saved (revision + 1). False, with nothing changed,
// otherwise.
bool RestoreBackupFile(TSettingsHandle& h, const WideString& path, MonitorHandle monitor,
                       const RestoreSteps& steps);

}  // namespace orl
