// Building settings blobs.
#include "store/settings_blob.h"

#include "store/blob_header.h"

namespace orl {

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
