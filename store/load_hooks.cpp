// The load steps of the display and profile subsystems.
#include "store/load_hooks.h"

#include "displays/device_folders.h"
#include "displays/monitor_detection.h"
#include "displays/render_target.h"

namespace orl {

// Hands each load step straight to the display or profile code and keeps no state of its own.
void DetectMonitors(IFolder* root) { EnumerateMonitors(root); }

void RenameIdentificationFolders(IFolder* root) { RenameIdentifications(root); }

AnsiString SelectRenderTargetFor(IFolder* root, orlMonitor monitor) {
  return SelectRenderTarget(root, reinterpret_cast<MonitorHandle>(monitor));
}

void CopyStoredDeviceFolders(IFolder* storedRoot, IFolder* freshRoot) { CopyStoredDevices(storedRoot, freshRoot); }

// Here the root itself is called, so a null one must be skipped; the other steps pass the pointer
// on unchecked.
void ResetProfilesAfterLoad(IFolder* root) {
  if (root) root->ResetProfiles();
}

}  // namespace orl
