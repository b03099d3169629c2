// Building settings blobs.
#include "store/settings_blob.h"

#include "settings/tree_changes.h"
#include "settings/tree_record.h"
#include "store/blob_header.h"

namespace orl {

namespace {

void BuildInto(const TSettingsHandle& handle, Bytes* blob, std::vector<ValueSpot>* spots) {
  AppendBlobHeader(handle.FSettingsNo, blob);
  handle.FSettings->ExportTo(blob, spots);
}

// Writes the new record of a value whose current value alone has changed over its old
// one in the kept blob. False (blob unchanged) when the value is not in it or its record
// changed size, which moves every later byte and length: the blob is then rebuilt.
bool PatchValueRecord(LastSettingsBlob& last, const IValue* changed) {
  Bytes record;
  bool found = false;
  for (const ValueSpot& spot : last.spots) {
    if (spot.value != changed) continue;
    if (!found) {
      record.reserve(spot.size);
      changed->ExportTo(&record);
      found = true;
    }
    if (record.size() != spot.size) return false;
  }
  if (!found) return false;
  for (const ValueSpot& spot : last.spots)
    if (spot.value == changed) last.bytes.replace(spot.offset, spot.size, record);
  return true;
}

}  // namespace

Bytes BuildSettingsBlob(const TSettingsHandle& handle) {
  Bytes blob;
  if (handle.FSettings) BuildInto(handle, &blob, nullptr);
  return blob;
}

const Bytes& CurrentSettingsBlob(TSettingsHandle& handle) {
  LastSettingsBlob& last = handle.FLastBlob;
  if (!handle.FSettings) {
    last = LastSettingsBlob();
    return last.bytes;
  }
  const uint64_t changes = TreeChangeCount();
  if (!last.bytes.empty() && last.root == handle.FSettings.get() &&
      (!last.markerMatters || last.withoutDisplays == DontSaveDisplays())) {
    bool current = last.treeChanges == changes;
    if (!current) {
      // One value set since the blob was built (the common save) is written in place.
      const ValueChange sole = SoleValueChangeSince(last.treeChanges);
      current = sole.value && PatchValueRecord(last, sole.value);
      if (current) last.treeChanges = sole.count;
    }
    if (current) {
      Bytes header;
      AppendBlobHeader(handle.FSettingsNo, &header);
      last.bytes.replace(0, header.size(), header);
      return last.bytes;
    }
  }
  last.root = handle.FSettings.get();
  last.treeChanges = changes;
  last.markerMatters = DisplayMarkerMatters(*handle.FSettings);
  last.withoutDisplays = last.markerMatters && DontSaveDisplays();
  // The previous size is a close guess for the new one: one allocation, no regrowth.
  const size_t guess = last.bytes.size();
  last.bytes.clear();
  last.bytes.reserve(guess + guess / 64);
  const size_t spotGuess = last.spots.size();
  last.spots.clear();
  last.spots.reserve(spotGuess + spotGuess / 64);
  BuildInto(handle, &last.bytes, &last.spots);
  return last.bytes;
}

}  // namespace orl
