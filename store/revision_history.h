// The history of a settings file: the revisions that saves replaced, kept in a folder
// beside it ("<settings file>.history", created for the owner only) as one file per
// revision named "<revision>.ocfg" (decimal, no leading zeros).
//
// Keeping costs no copy: before a save renames its new file over the settings file, the
// file being replaced gets a second name in the history folder (a hard link), so every
// entry is a file some save wrote whole and flushed, never a partial one, and keeps the
// settings file's protection. Where no link can be made (another volume, a file system
// without hard links) the save goes on without history.
//
// The folder is bounded by count and bytes; the save that adds an entry removes the
// oldest ones beyond the bounds. Anything else in the folder (other names, folders,
// links, files whose header does not match their name) is no revision: it is never
// listed, handed out or followed.
//
// None of these functions throws on an I/O failure. The caller holds the handle's lock
// where a handle is involved; other processes may change the folder at any time.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/env.h"

namespace orl {

// Environment variables and registry values (REG_DWORD under the settings key) that set
// the bounds; the environment wins. 0 in either bound switches the history off.
inline constexpr const char* kHistoryRevisionsVariable = "ORL_HISTORY_REVISIONS";
inline constexpr const char* kHistoryKibVariable = "ORL_HISTORY_KIB";
inline constexpr char16_t kHistoryRevisionsValue[] = u"HistoryRevisions";
inline constexpr char16_t kHistoryKibValue[] = u"HistoryKiB";
inline constexpr char16_t kHistoryFolderSuffix[] = u".history";

struct HistoryBounds {
  uint32_t revisions = 50;               // newest entries kept
  uint64_t bytes = 32ull * 1024 * 1024;  // their sizes together at most
  bool on() const { return revisions > 0 && bytes > 0; }
};

// The bounds as the environment and the registry set them now; the defaults for what
// neither sets (or sets to something that is no number).
HistoryBounds ReadHistoryBounds();

// "<fileName>.history".
WideString HistoryFolderOf(const WideString& fileName);

enum class KeepResult {
  Kept,         // the replaced revision has its entry (made now or earlier)
  NothingToKeep,  // no settings file, or one that holds no settings blob
  Refused,      // the folder or the link could not be made
};

// Gives the settings file its entry in the history folder under the revision its
// header names, before the caller replaces it. Reads only the file's 16-byte header.
KeepResult KeepReplacedRevision(const WideString& fileName);

// Removes the oldest entries until at most bounds.revisions remain and their sizes
// add up to at most bounds.bytes (an entry larger than the byte bound alone goes too).
void PruneHistory(const WideString& fileName, const HistoryBounds& bounds);

struct KeptRevision {
  int64_t revision = 0;
  int64_t savedAtMillis = 0;  // when the save that wrote it happened (ms since 1970 UTC)
  uint64_t size = 0;
};

// The kept revisions, newest (highest revision) first. Only regular files with a
// revision's name whose header is a settings blob of that revision are listed.
std::vector<KeptRevision> ListKeptRevisions(const WideString& fileName);

// The whole blob of one kept revision, checked as listing checks it and read only when
// no larger than maxBytes. False when there is no such entry or it fails a check.
bool ReadKeptRevision(const WideString& fileName, int64_t revision, size_t maxBytes, Bytes* blob);

}  // namespace orl
