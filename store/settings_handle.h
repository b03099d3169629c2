// The settings handle: what a host holds between orlSettings_Init and orlSettings_Final.
//
// Every field is guarded by FSection, which each export that takes the handle holds for
// its whole work (see library/export_boundary.h); orlSettings_Final alone works without it. The
// handle owns its tree through FSettings. The host's video property arrays behind
// FNumberValues, FBoolValues and FStrValues belong to the host.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "orlSettings.h"
#include "platform/env.h"
#include "settings/folder.h"
#include "store/stored_copies.h"

namespace orl {

// The blob last built from a handle's tree, and what it was built from: reused by the
// next save or export while it still describes the tree (see CurrentSettingsBlob).
struct LastSettingsBlob {
  Bytes bytes;
  const IFolder* root = nullptr;  // the tree it was built from (never followed)
  uint64_t treeChanges = 0;       // TreeChangeCount() before it was built
  bool markerMatters = false;     // whether the display marker changes its bytes
  bool withoutDisplays = false;   // whether the marker was there then
  std::vector<ValueSpot> spots;   // where each value's record lies in bytes
};

// The ids of the folders at the root of each stored copy's tree as the load found
// them, which tell the edition that wrote it; none where the load found no settings
// blob or its root did not read.
struct StoredRootFolders {
  std::optional<std::vector<AnsiString>> file, registry;
};

struct TSettingsHandle {
  RecursiveLock FSection;
  // The identifier of the identification folder of the host's monitor; empty when none
  // matched. Not stored.
  AnsiString FID;
  // The root of the settings tree; none only when building it failed.
  Ref<IFolder> FSettings;
  // The revision of the tree in memory.
  int64_t FSettingsNo = 1;
  // The settings file; empty disables every save.
  WideString FFileName;
  // The playing video's properties for automatic profile selection (host-owned arrays).
  std::vector<AnsiString> FNumberNames, FBoolNames, FStrNames;
  const double* FNumberValues = nullptr;
  const int32_t* FBoolValues = nullptr;
  const char16_t* const* FStrValues = nullptr;
  // The messages of the last check of the selection rules, for the host to read.
  WideString FRuleMessages;
  // Why each group (appliance: each signal category) stands as it does after the last
  // re-check, one "path\treason" line each.
  WideString FRuleChoices;
  // Stored copies found unreadable at load, kept aside by the first save.
  UnreadableCopies FUnreadable;
  // What the load found and the last save reached (ORL_STORE_* flags), and the result of
  // the last typed write (ORL_SET_*), for hosts that report them.
  int32_t FStoreState = 0;
  StoredRootFolders FStoredRoots;
  int32_t FSetResult = 0;
  // The blob of the last save or export.
  LastSettingsBlob FLastBlob;
  // The history's bounds, read at the first save; whether this handle has said that
  // its saves cannot keep history.
  std::optional<HistoryBounds> FHistoryBounds;
  bool FHistoryRefusalNoted = false;
  // Open orlSettings_BeginUpdate calls, and whether a save fell due meanwhile.
  int32_t FUpdateDepth = 0;
  bool FSaveDue = false;
};

// Adds one to the handle's revision, which stays at INT64_MAX once it is there: a
// stored revision only grows or stays, and never wraps to a negative one that any
// older copy would beat.
inline void RaiseRevision(TSettingsHandle& h) {
  if (h.FSettingsNo < INT64_MAX) ++h.FSettingsNo;
}

inline TSettingsHandle* FromOrlHandle(orlHandle h) { return reinterpret_cast<TSettingsHandle*>(h); }
inline orlHandle ToOrlHandle(TSettingsHandle* h) { return reinterpret_cast<orlHandle>(h); }

// The host's UTF-16 text as the engine's; a null pointer is the empty text.
static_assert(sizeof(orlChar) == sizeof(char16_t), "orlChar is a UTF-16 code unit");
inline WideString HostText(const orlChar* s) {
  if (!s) return WideString();
  const char16_t* p = reinterpret_cast<const char16_t*>(s);
  size_t n = 0;
  while (p[n]) ++n;
  return WideString(p, n);
}
// The same without a copy: valid while the host's text is.
inline std::u16string_view HostTextView(const orlChar* s) {
  if (!s) return std::u16string_view();
  return std::u16string_view(reinterpret_cast<const char16_t*>(s));
}
inline char16_t* HostBuffer(orlChar* s) { return reinterpret_cast<char16_t*>(s); }

}  // namespace orl
