#include "services/settings_backup.h"

#include <string>

#include "services/service_client.h"
#include "services/slot_content.h"
#include "store/blob_header.h"
#include "store/save_settings.h"
#include "store/stored_copies.h"

namespace orl {

namespace {

std::vector<FormField> SlotFields(const AnsiString& serial, int32_t slot) {
  return {TextField("serialNumber", serial), TextField("slotIndex", std::to_string(slot))};
}

}  // namespace

bool StoreBackupSlot(const SettingsBlobSource& settings, const AnsiString& serial, int32_t slot,
                     const AnsiString& name) {
  std::vector<FormField> fields = SlotFields(serial, slot);
  if (!name.empty()) {
    Bytes blob = settings();
    if (blob.empty()) return false;
    fields.push_back(TextField("settings", BuildSlotContent(Env::Current()->UtcNow(), name, blob)));
  }
  return PostToService(LoadServiceConfig(), "tarnDb/setSettings.php", fields, ServiceAccount::Database) == "success";
}

bool RestoreBackupSlot(TSettingsHandle& h, const AnsiString& serial, int32_t slot, MonitorHandle monitor,
                       const RestoreSteps& steps) {
  if (slot == -1) {
    Ref<IFolder> tree = steps.defaults();
    h.FSettings = tree;
    h.FSettingsNo = 1;
    steps.take(h, monitor);
    SaveSettings(h);
    return true;
  }
  Bytes answer =
      PostToService(LoadServiceConfig(), "tarnDb/getSettings.php", SlotFields(serial, slot), ServiceAccount::Database);
  if (answer.empty()) return false;
  std::optional<Bytes> blob = SlotContentBlob(answer);
  if (!blob || blob->size() > size_t(INT32_MAX)) return false;
  Ref<IFolder> tree = steps.rebuild(*blob);
  if (!tree) return false;
  h.FSettings = tree;
  SaveSettings(h);
  // The stored copies keep the revision the import saved; the handle takes the backup's.
  h.FSettingsNo = BlobRevision(*blob);
  steps.take(h, monitor);
  return true;
}

bool StoreBackupFile(const SettingsBlobSource& settings, const WideString& path) {
  if (path.empty()) return false;
  Bytes blob = settings();
  return !blob.empty() && Env::Current()->WriteFileAtomic(path, blob);
}

bool RestoreBackupFile(TSettingsHandle& h, const WideString& path, MonitorHandle monitor,
                       const RestoreSteps& steps) {
  Bytes blob;
  if (path.empty() || !Env::Current()->ReadFile(path, &blob, kMaxSettingsBlob) || !IsSettingsBlob(blob)) return false;
  Ref<IFolder> tree = steps.rebuild(blob);
  if (!tree) return false;
  h.FSettings = tree;
  h.FSettingsNo = BlobRevision(blob);
  steps.take(h, monitor);
  SaveSettings(h);
  return true;
}

}  // namespace orl
