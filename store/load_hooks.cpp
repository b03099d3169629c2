// The load steps of the display and profile subsystems.
#include "store/load_hooks.h"

namespace orl {

// Seam for displays/: monitor detection (EnumerateMonitors).
void DetectMonitors(IFolder* root) { (void)root; }

// Seam for displays/: RenameIdentifications.
void RenameIdentificationFolders(IFolder* root) { (void)root; }

// Seam for displays/: SelectRenderTarget.
AnsiString SelectRenderTargetFor(IFolder* root, orlMonitor monitor) {
  (void)root;
  (void)monitor;
  return AnsiString();
}

// Seam for displays/: CopyStoredDevices.
void CopyStoredDeviceFolders(IFolder* storedRoot, IFolder* freshRoot) {
  (void)storedRoot;
  (void)freshRoot;
}

void ResetProfilesAfterLoad(IFolder* root) {
  if (root) root->ResetProfiles();
}

}  // namespace orl
