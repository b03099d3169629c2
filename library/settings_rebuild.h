// The steps of the load sequence that turn stored bytes into a handle's tree, shared by
// orlSettings_Init, orlSettings_Import and the appliance's settings restores. They call
// into the subsystems (the merge, monitor detection and identification renaming of the
// displays, the profile reset), which is why they live at the library's face: nothing
// below calls up into them, and the services receive them as parameters.
//
// All run with the handle's lock held, or on a tree nobody else sees yet. They may throw
// only on exhausted memory.
#pragma once

#include "orlSettings.h"
#include "platform/env.h"
#include "settings/folder.h"
#include "settings/merge.h"
#include "store/settings_handle.h"

namespace orl {

// The merge's steps from above the model: the copy of stored device folders and the
// typed setter.
const MergeSteps& LoadMergeSteps();

// Rebuilds the settings of a blob: checks the header, reads the stored tree from the
// payload, carries it into a fresh default tree (MergeStoredSettings), runs monitor
// detection and the renaming of identification folders on it. The result is the new
// tree; none when the bytes are no settings blob or the payload does not rebuild.
// The stored tree is never used as read.
Ref<IFolder> ReadSettingsBlob(const Bytes& blob);

// What orlSettings_Import does with a blob: the tree ReadSettingsBlob rebuilds from it
// replaces the handle's tree and is saved as the handle's next revision (the blob's own
// revision is not used). False, with the handle unchanged, when no tree rebuilds.
bool ImportSettingsBlob(TSettingsHandle& handle, const Bytes& blob);

// The tree of a handle when no stored copy gives one: the default tree with the
// connected monitors' device folders and the default profile folders.
Ref<IFolder> BuildDefaultTree();

// What follows every load or restore once the handle holds its new tree: the render
// target is selected for monitor (FID) and one profile of every group is made active.
void TakeLoadedTree(TSettingsHandle& handle, orlMonitor monitor);

}  // namespace orl
