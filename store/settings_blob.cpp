// Building and reading settings blobs.
#include "store/settings_blob.h"

#include <string_view>

#include "profiles/profile_tree.h"
#include "settings/default_settings.h"
#include "settings/merge.h"
#include "settings/tree_record.h"
#include "store/blob_header.h"
#include "store/load_hooks.h"

namespace orl {

Ref<IFolder> ReadSettingsBlob(const Bytes& blob) {
  if (!IsSettingsBlob(blob)) return nullptr;
  std::string_view payload(blob.data() + kBlobHeaderSize, blob.size() - kBlobHeaderSize);
  Ref<IFolder> stored = ReadFolderRecord(payload, nullptr);
  if (!stored) return nullptr;
  Ref<IFolder> fresh = CreateDefaultSettings();
  {
    // Each stored profile adds a profile with default pages: one reference tree serves them all.
    ReferenceTreeScope oneReferenceTree;
    if (!MergeStoredSettings(stored.get(), fresh.get())) fresh = CreateDefaultSettings();
  }
  stored.reset();
  DetectMonitors(fresh.get());
  RenameIdentificationFolders(fresh.get());
  return fresh;
}

Bytes BuildSettingsBlob(const TSettingsHandle& handle) {
  Bytes blob;
  if (!handle.FSettings) return blob;
  AppendBlobHeader(handle.FSettingsNo, &blob);
  if (auto* folder = As<TIFolder>(handle.FSettings)) {
    folder->ExportTo(&blob);
  } else {
    blob += handle.FSettings->Export();
  }
  return blob;
}

}  // namespace orl
