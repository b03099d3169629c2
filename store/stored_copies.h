// The two places a settings blob is kept: the settings file named by the host, and the
// binary value "Settings" under HKEY_CURRENT_USER\Software\Kelbrin\Orlenta.
//
// Reading reports what was there; writing follows the save rules: the file is replaced
// atomically when its folder is writable and deleted otherwise, the registry value is
// written in every case. Copies found unreadable at load are kept aside once, before
// the first write replaces them ("<file>.unreadable", value "Settings.unreadable").
// None of these functions throws on an I/O failure; failures are ignored as saves
// report nothing.
#pragma once

#include "platform/env.h"
#include "store/revision_history.h"

namespace orl {

inline constexpr char16_t kSettingsKey[] = u"Software\\Kelbrin\\Orlenta";
inline constexpr char16_t kSettingsValue[] = u"Settings";
inline constexpr char16_t kUnreadableSettingsValue[] = u"Settings.unreadable";
inline constexpr char16_t kUnreadableSuffix[] = u".unreadable";

// The longest settings blob either place may hold; a longer copy is unreadable and is
// refused before its bytes are read (a file by its size; an endless device at the bound).
inline constexpr size_t kMaxSettingsBlob = kMaxRegistryValue;

// What loading found in one place.
struct StoredCopy {
  bool exists = false;  // the file or the value is there
  bool read = false;    // its bytes were read whole into `bytes`
  Bytes bytes;
};

StoredCopy ReadFileCopy(const WideString& fileName);
StoredCopy ReadRegistryCopy();

// Copies that existed at load but gave no tree, waiting to be kept aside by the first
// save that would overwrite them. Owned by the settings handle; guarded by its lock.
struct UnreadableCopies {
  bool file = false;
  StoredCopy fileCopy;
  bool registry = false;
  StoredCopy registryCopy;
};

// Marks `copy` as unreadable when it exists and is worth keeping (something non-empty,
// or a file that could not be read whole).
void NoteUnreadableFile(const StoredCopy& copy, UnreadableCopies* pending);
void NoteUnreadableRegistry(const StoredCopy& copy, UnreadableCopies* pending);

// The folder part of a settings file name: everything up to and including the last
// path separator of the system; empty when there is none.
WideString SettingsFolderOf(const WideString& fileName);

// Which places a write reached.
struct WriteOutcome {
  bool file = false;           // the settings file was replaced
  bool registry = false;       // the registry value was written
  bool fileKeptAside = false;  // a pending unreadable file was kept aside by this write
  bool historyRefused = false;  // the replaced file could not be kept in the history
};

// Writes blob to both places (fileName must not be empty; one without a folder part
// counts as lying in a folder that may not be written, so only the registry gets it),
// keeping aside the pending unreadable copies first and clearing them once handled.
// With history bounds that are on, the file about to be replaced is kept in its
// history first (a link, no copy) and the history is pruned after the write.
WriteOutcome WriteStoredCopies(const WideString& fileName, const Bytes& blob, UnreadableCopies* pending,
                               const HistoryBounds* history = nullptr);

}  // namespace orl
