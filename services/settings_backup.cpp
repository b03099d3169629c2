/*
 * Moves a handle's settings to and from a web service slot or a local file. Both ways of storing
 * start from ExportedBlob and give up when it is empty. A restore puts a new tree into the handle,
 * sets the revision and then runs steps.take. Restores of the defaults or of a file finish with
 * SaveSettings, while a slot restore leaves the saving to orlSettings_Import.
 */
#include "services/settings_backup.h"

#include <string>

#include "services/service_client.h"
#include "services/slot_content.h"
#include "store/blob_header.h"
#include "store/save_settings.h"

namespace orl {

namespace {

// The settings blob as orlSettings_Export gives it; empty when it gives nothing.
Bytes ExportedBlob(orlHandle handle) {
  void* data = nullptr;
  int32_t size = 0;
  if (!orlSettings_Export(handle, &data, &size) || !data) return {};
  // A negative size is treated as 0, and the callers take the resulting empty blob as a failure.
  // The exported memory belongs to this function and is released once copied.
  Bytes blob(static_cast<const char*>(data), size > 0 ? size_t(size) : 0);
  FreeCallerMemory(data);
  return blob;
}

std::vector<FormField> SlotFields(const AnsiString& serial, int32_t slot) {
  return {TextField("serialNumber", serial), TextField("slotIndex", std::to_string(slot))};
}

}  // namespace

bool StoreBackupSlot(orlHandle handle, const AnsiString& serial, int32_t slot, const AnsiString& name) {
  std::vector<FormField> fields = SlotFields(serial, slot);
  if (!name.empty()) {
    Bytes blob = ExportedBlob(handle);
    // Returning before the request keeps the slot's present content when there is nothing to
    // replace it with.
    if (blob.empty()) return false;
    fields.push_back(TextField("settings", BuildSlotContent(Env::Current()->UtcNow(), name, blob)));
  }
  return PostToService(LoadServiceConfig(), "tarnDb/setSettings.php", fields, ServiceAccount::Database) == "success";
}

bool RestoreBackupSlot(TSettingsHandle& h, const AnsiString& serial, int32_t slot, orlMonitor monitor,
                       const RestoreSteps& steps) {
  if (slot == -1) {
    Ref<IFolder> tree = steps.defaults();
    h.FSettings = tree;
    // SaveSettings raises the revision by one, so starting from 1 stores the defaults as revision
    // 2.
    h.FSettingsNo = 1;
    steps.take(h, monitor);
    SaveSettings(h);
    return true;
  }
  Bytes answer =
      PostToService(LoadServiceConfig(), "tarnDb/getSettings.php", SlotFields(serial, slot), ServiceAccount::Database);
  if (answer.empty()) return false;
  std::optional<Bytes> blob = SlotContentBlob(answer);
  // The import takes its length as int32_t, so a larger blob is refused before the cast could
  // change its size.
  if (!blob || blob->size() > size_t(INT32_MAX)) return false;
  // The handle's lock is held already; the import enters it again on this thread.
  if (!orlSettings_Import(ToOrlHandle(&h), blob->data(), int32_t(blob->size()))) return false;
  // The stored copies keep the revision the import saved; the handle takes the backup's.
  h.FSettingsNo = BlobRevision(*blob);
  steps.take(h, monitor);
  return true;
}

bool StoreBackupFile(orlHandle handle, const WideString& path) {
  if (path.empty()) return false;
  Bytes blob = ExportedBlob(handle);
  return !blob.empty() && Env::Current()->WriteFileAtomic(path, blob);
}

bool RestoreBackupFile(TSettingsHandle& h, const WideString& path, orlMonitor monitor, const RestoreSteps& steps) {
  Bytes blob;
  if (path.empty() || !Env::Current()->ReadFile(path, &blob) || !IsSettingsBlob(blob)) return false;
  Ref<IFolder> tree = steps.rebuild(blob);
  if (!tree) return false;
  h.FSettings = tree;
  // Must come before SaveSettings, which counts on from it: a file of revision 7 is saved as 8.
  h.FSettingsNo = BlobRevision(blob);
  steps.take(h, monitor);
  SaveSettings(h);
  return true;
}

}  // namespace orl
