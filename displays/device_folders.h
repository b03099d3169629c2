// Device folders (one per display or receiver ever connected) and their
// identification folders, below the top-level folder "devices".
//
// All of these work on a tree under the settings handle's lock (or on a tree nobody
// else sees yet) and start no threads. In appliance mode RenameIdentifications and
// CopyStoredDevices do nothing.
#pragma once

#include "platform/text_types.h"
#include "settings/folder.h"

namespace orl {

// The first direct child of root whose id or display name is "devices" (any case); none
// without one.
Ref<IFolder> FindDevicesFolder(const IFolder* root);

// A new device folder built from the device template, not yet inserted: its name is
// name made unique among the children of devices (" (1)", " (2)" ... appended, names
// compared without regard to case), its id the given one or NewSettingsId() when id is
// empty. Settings subfolders unless the type is "receiver". None only when devices is.
Ref<IFolder> CreateDeviceFolder(const IFolder* devices, const AnsiString& id, const AnsiString& deviceType,
                                const WideString& name);

// A new identification folder of id type "edid" (values edid, outputDevice) or, for any
// other id type, "id" (monitorName, deviceId, outputDevice); both flags false.
Ref<IFolder> CreateIdentificationFolder(const AnsiString& id, const AnsiString& idType, const WideString& name);

// Names each device's identification folders: "identification" when it has one,
// otherwise "identification " + its one-based position.
void RenameIdentifications(IFolder* root);

// The most device folders CopyStoredDevices carries over. Each is rebuilt from the
// device template with all its settings pages, so a crafted file of thousands of
// one-line devices would make every later save a hundred times the default tree; a
// real tree holds one device per display or receiver ever connected, a few dozen at
// most.
inline constexpr int32_t kMaxStoredDevices = 256;

// Carries the device folders of a stored tree (the first kMaxStoredDevices of them), with their identification folders and
// the identifications' values, into the "devices" folder of a fresh tree. The flags
// start false (monitor detection and render-target selection set them again); the
// devices' settings values come from the general merge.
void CopyStoredDevices(const IFolder* storedRoot, IFolder* freshRoot);

}  // namespace orl
