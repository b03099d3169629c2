// Rebuilding a handle's tree from stored bytes.
#include "library/settings_rebuild.h"

#include <string_view>

#include "displays/device_folders.h"
#include "displays/monitor_detection.h"
#include "displays/render_target.h"
#include "profiles/profile_operations.h"
#include "profiles/profile_tree.h"
#include "settings/default_settings.h"
#include "settings/tree_record.h"
#include "store/blob_header.h"
#include "store/save_settings.h"
#include "store/typed_access.h"

namespace orl {

// Built on the first call and shared by later ones. The initialisers are matched to the members of
// MergeSteps by position, so their order counts.
const MergeSteps& LoadMergeSteps() {
  static const MergeSteps steps{
      [](const IFolder* storedRoot, IFolder* freshRoot) { CopyStoredDevices(storedRoot, freshRoot); },
      [](IFolder* freshRoot, const char16_t* id, int32_t value) {
        SetTypedValue(AnsiString(), freshRoot, id, TypedValue::Integer(value));
      },
      AddStoredProfiles};
  return steps;
}

bool ImportSettingsBlob(TSettingsHandle& handle, const Bytes& blob) {
  // Rebuilt into a local first, so bytes that give no tree, or an exception, leave the handle's
  // tree in place.
  Ref<IFolder> tree = ReadSettingsBlob(blob);
  if (!tree) return false;
  handle.FSettings = tree;
  SaveSettings(handle);
  return true;
}

Ref<IFolder> ReadSettingsBlob(const Bytes& blob) {
  // Must come before the subtraction below, which would wrap round for a blob shorter than the
  // header.
  if (!IsSettingsBlob(blob)) return nullptr;
  std::string_view payload(blob.data() + kBlobHeaderSize, blob.size() - kBlobHeaderSize);
  Ref<IFolder> stored = ReadFolderRecord(payload, nullptr);
  if (!stored) return nullptr;
  Ref<IFolder> fresh = CreateDefaultSettings();
  {
    // Each stored profile adds a profile with default pages: one reference tree serves them all.
    ReferenceTreeScope oneReferenceTree;
    // A merge that reports failure may already have changed fresh, so a new default tree takes its
    // place; the caller then gets defaults, not null.
    if (!MergeStoredSettings(stored.get(), fresh.get(), LoadMergeSteps())) fresh = CreateDefaultSettings();
  }
  stored.reset();
  EnumerateMonitors(fresh.get());
  RenameIdentifications(fresh.get());
  return fresh;
}

// No stored tree is merged here, so the default profile folders are added directly instead of
// through AddStoredProfiles.
Ref<IFolder> BuildDefaultTree() {
  Ref<IFolder> tree = CreateDefaultSettings();
  EnumerateMonitors(tree.get());
  AddDefaultProfileFolders(tree.get());
  return tree;
}

// FSettings must already hold the new tree, since both steps work on it.
void TakeLoadedTree(TSettingsHandle& handle, orlMonitor monitor) {
  handle.FID = SelectRenderTarget(handle.FSettings.get(), reinterpret_cast<MonitorHandle>(monitor));
  if (handle.FSettings) handle.FSettings->ResetProfiles();
}

}  // namespace orl
