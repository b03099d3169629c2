// Building settings blobs.
#include "store/settings_blob.h"

#include "settings/tree_changes.h"
#include "settings/tree_record.h"
#include "store/blob_header.h"

namespace orl {

namespace {

void BuildInto(const TSettingsHandle& handle, Bytes* blob) {
  AppendBlobHeader(handle.FSettingsNo, blob);
  handle.FSettings->ExportTo(blob);
}

}  // namespace

Bytes BuildSettingsBlob(const TSettingsHandle& handle) {
  Bytes blob;
  if (handle.FSettings) BuildInto(handle, &blob);
  return blob;
}

const Bytes& CurrentSettingsBlob(TSettingsHandle& handle) {
  LastSettingsBlob& last = handle.FLastBlob;
  if (!handle.FSettings) {
    last = LastSettingsBlob();
    return last.bytes;
  }
  const uint64_t changes = TreeChangeCount();
  if (!last.bytes.empty() && last.root == handle.FSettings.get() && last.treeChanges == changes &&
      (!last.markerMatters || last.withoutDisplays == DontSaveDisplays())) {
    Bytes header;
    AppendBlobHeader(handle.FSettingsNo, &header);
    last.bytes.replace(0, header.size(), header);
    return last.bytes;
  }
  last.root = handle.FSettings.get();
  last.treeChanges = changes;
  last.markerMatters = DisplayMarkerMatters(*handle.FSettings);
  last.withoutDisplays = last.markerMatters && DontSaveDisplays();
  // The previous size is a close guess for the new one: one allocation, no regrowth.
  const size_t guess = last.bytes.size();
  last.bytes.clear();
  last.bytes.reserve(guess + guess / 64);
  BuildInto(handle, &last.bytes);
  return last.bytes;
}

}  // namespace orl
