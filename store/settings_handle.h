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

#include "platform/env.h"
#include "settings/default_settings.h"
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

// What the load found and the saves reached: the bits of TSettingsHandle::FStoreState,
// which the exports give to hosts as the ORL_STORE_* flags.
enum StoreState : int32_t {
  kStoreFileUnreadable = 0x01,      // the settings file existed at load without a readable blob
  kStoreRegistryUnreadable = 0x02,  // the same for the registry copy
  kStoreFileLoaded = 0x04,          // the settings came from the settings file
  kStoreRegistryLoaded = 0x08,      // the settings came from the registry copy
  kStoreSaved = 0x10,               // at least one save ran since the load
  kStoreFileWritten = 0x20,         // the last save replaced the settings file
  kStoreRegistryWritten = 0x40,     // the last save wrote the registry copy
  kStoreFileKeptAside = 0x80,       // an unreadable settings file was kept aside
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
  // What the load found and the last save reached (StoreState flags), and the result of
  // the last typed write (as the exports give it), for hosts that report them.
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
  // A default tree of FFactoryEdition, built by the first question about a value's
  // factory state and kept for the next ones (a diff asks once per value). Only read,
  // never changed or handed out; freed with the handle.
  Ref<IFolder> FFactoryTree;
  CatalogueEdition FFactoryEdition = CatalogueEdition::Renderer;
};

// Adds one to the handle's revision, which stays at INT64_MAX once it is there: a
// stored revision only grows or stays, and never wraps to a negative one that any
// older copy would beat.
inline void RaiseRevision(TSettingsHandle& h) {
  if (h.FSettingsNo < INT64_MAX) ++h.FSettingsNo;
}

}  // namespace orl
