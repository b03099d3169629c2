// Fetching the updater "TarnUpdate.exe" into the installation folder. The library only
// puts it there; it never starts it.
#pragma once

#include "platform/text_types.h"

namespace orl {

// True when "TarnUpdate.exe" in the installation folder has the MD5 of the last verified
// update database (see update_check.h); then nothing is fetched. Otherwise fetches
// "tarnUpdate/tarnUpdate.7z", deletes the old updater, unpacks "TarnUpdate.exe" (and
// nothing else) from the archive with the installation's 7-Zip tool ("7z" folder) and
// checks the new updater's digest. With no
// verified digest in this process nothing is fetched and the result is false. A failed
// unpacking or a digest mismatch leaves no updater behind; the archive is always deleted.
bool FetchUpdater();

// The archive password: the configured enciphered password recovered with the update
// key. Empty without configuration or libcrypto.
Bytes ArchivePassword();

}  // namespace orl
