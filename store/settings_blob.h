// Settings blobs: the 16-byte header (blob_header.h) and the root's tree record, as
// stored in the settings file and the registry and as exchanged by export and import.
// Rebuilding a tree from a blob is part of the load sequence (library/settings_rebuild.h).
#pragma once

#include "platform/text_types.h"
#include "settings/folder.h"
#include "store/settings_handle.h"

namespace orl {

// The header with the handle's current revision followed by the root's tree record.
// Empty when the handle holds no tree. The caller holds the handle's lock.
Bytes BuildSettingsBlob(const TSettingsHandle& handle);

// The same bytes, kept by the handle: the blob of the last save or export is reused,
// with the current revision written into its header, while no settings tree has changed
// since it was built (TreeChangeCount), the handle holds the same tree and the display
// marker is as it was. When the one change since then set a value whose record keeps
// its size, that record is written over the old one in place. Otherwise it is built
// anew. The reference is valid until the next call for the handle. The caller holds the
// handle's lock.
const Bytes& CurrentSettingsBlob(TSettingsHandle& handle);

}  // namespace orl
