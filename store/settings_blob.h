// Settings blobs: the 16-byte header (blob_header.h) and the root's tree record, as
// stored in the settings file and the registry and as exchanged by export and import.
#pragma once

#include "platform/env.h"
#include "settings/folder.h"
#include "store/settings_handle.h"

namespace orl {

// Rebuilds the settings of a blob: checks the header, reads the stored tree from the
// payload, carries it into a fresh default tree (MergeStoredSettings), runs monitor
// detection and the renaming of identification folders on it. The result is the new
// tree; none when the bytes are no settings blob or the payload does not rebuild.
// The stored tree is never used as read. May throw only on exhausted memory.
Ref<IFolder> ReadSettingsBlob(const Bytes& blob);

// The header with the handle's current revision followed by the root's tree record.
// Empty when the handle holds no tree. The caller holds the handle's lock.
Bytes BuildSettingsBlob(const TSettingsHandle& handle);

}  // namespace orl
