// The steps of loading that other subsystems carry out, in one place: monitor
// detection and identification renaming (displays), render-target selection
// (displays), the copy of stored device folders into a fresh tree (displays, called by
// the merge) and the profile reset after a load (profiles, through IFolder).
//
// Each function forwards to its subsystem; until a subsystem provides the step it does
// nothing (render-target selection then matches no identification). All run with the
// handle's lock held, or on a tree nobody else sees yet.
#pragma once

#include "orlSettings.h"
#include "platform/env.h"
#include "settings/folder.h"

namespace orl {

// Finds or creates the device folder of every connected monitor (EnumerateMonitors).
void DetectMonitors(IFolder* root);
// Renames identification folders after their position (RenameIdentifications).
void RenameIdentificationFolders(IFolder* root);
// The identifier of the identification folder of monitor (SelectRenderTarget); empty
// for a null monitor, in appliance mode, or when nothing matches.
AnsiString SelectRenderTargetFor(IFolder* root, orlMonitor monitor);
// Copies the stored device folders into the fresh tree's "devices" folder
// (CopyStoredDevices); their settings values follow in the general merge.
void CopyStoredDeviceFolders(IFolder* storedRoot, IFolder* freshRoot);
// Makes one profile of every group active after a load (ResetProfiles).
void ResetProfilesAfterLoad(IFolder* root);

}  // namespace orl
