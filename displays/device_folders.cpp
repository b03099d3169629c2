#include "displays/device_folders.h"

#include <string>

#include "displays/device_template.h"
#include "displays/settings_id.h"
#include "settings/appliance_mode.h"
#include "settings/description_parser.h"
#include "settings/name_match.h"

namespace orl {

namespace {

WideString UniqueName(const IFolder* devices, const WideString& name) {
  WideString candidate = name;
  for (int n = 1;; ++n) {
    bool taken = false;
    for (int32_t i = 0; i < devices->FolderCount() && !taken; ++i)
      taken = SameName(devices->GetFolder(i)->GetName(), candidate);
    if (!taken) return candidate;
    candidate = name + u" (" + AnsiToWide(std::to_string(n)) + u")";
  }
}

void CopyIdentificationValues(const IFolder* stored, const IID* storedId, IFolder* fresh, const IID* freshId) {
  if (storedId->IdType() == kEdidIdType && freshId->IdType() == kEdidIdType && stored->ValueCount() == 2 &&
      fresh->ValueCount() == 2) {
    auto* edid = As<IBinaryValue>(stored->GetValue(0));
    auto* output = As<IStringValue>(stored->GetValue(1));
    auto* newEdid = As<IBinaryValue>(fresh->GetValue(0));
    auto* newOutput = As<IStringValue>(fresh->GetValue(1));
    if (edid && output && newEdid && newOutput) {
      newEdid->SetValue_(edid->GetValue());
      newOutput->SetValue_(output->GetValue());
    }
    return;
  }
  if (storedId->IdType() == kNameIdType && freshId->IdType() == kNameIdType && stored->ValueCount() == 3 &&
      fresh->ValueCount() == 3) {
    for (int32_t i = 0; i < 3; ++i) {
      auto* from = As<IStringValue>(stored->GetValue(i));
      auto* to = As<IStringValue>(fresh->GetValue(i));
      if (!from || !to) return;
    }
    for (int32_t i = 0; i < 3; ++i)
      As<IStringValue>(fresh->GetValue(i))->SetValue_(As<IStringValue>(stored->GetValue(i))->GetValue());
  }
}

}  // namespace

Ref<IFolder> FindDevicesFolder(const IFolder* root) {
  if (!root) return nullptr;
  const NameKey key(AnsiString("devices"));
  for (int32_t i = 0; i < root->FolderCount(); ++i) {
    Ref<IFolder> f = root->GetFolder(i);
    if (key.Matches(f->GetID()) || key.Matches(f->GetName())) return f;
  }
  return nullptr;
}

Ref<IFolder> CreateDeviceFolder(const IFolder* devices, const AnsiString& id, const AnsiString& deviceType,
                                const WideString& name) {
  if (!devices) return nullptr;
  const WideString unique = UniqueName(devices, name);
  const AnsiString folderId = id.empty() ? NewSettingsId() : id;
  Ref<IFolder> device = ParseSettingsDescription(DeviceTemplateText(folderId, unique, deviceType));
  if (!device) return nullptr;
  // The texts as they are, whatever characters the template could not hold.
  device->SetID(folderId);
  device->SetName(unique);
  if (IDevice* d = As<IDevice>(device)) d->SetDeviceType(deviceType);
  return device;
}

Ref<IFolder> CreateIdentificationFolder(const AnsiString& id, const AnsiString& idType, const WideString& name) {
  Ref<IFolder> folder = ParseSettingsDescription(IdentificationTemplateText(id, idType, name));
  if (!folder) return nullptr;
  folder->SetID(id);
  folder->SetName(name);
  return folder;
}

void RenameIdentifications(IFolder* root) {
  if (ApplianceMode()) return;
  Ref<IFolder> devices = FindDevicesFolder(root);
  if (!devices) return;
  for (int32_t d = 0; d < devices->FolderCount(); ++d) {
    Ref<IFolder> device = devices->GetFolder(d);
    int32_t ids = 0;
    for (int32_t i = 0; i < device->FolderCount(); ++i) ids += device->GetFolder(i)->Type_() == kKindId;
    if (ids == 1) {
      device->GetFolder(0)->SetName(u"identification");
      continue;
    }
    for (int32_t i = 0; i < device->FolderCount(); ++i) {
      Ref<IFolder> f = device->GetFolder(i);
      if (f->Type_() == kKindId) f->SetName(u"identification " + AnsiToWide(std::to_string(i + 1)));
    }
  }
}

void CopyStoredDevices(const IFolder* storedRoot, IFolder* freshRoot) {
  if (ApplianceMode() || !storedRoot || !freshRoot) return;
  auto firstDevices = [](const IFolder* root) -> Ref<IFolder> {
    for (int32_t i = 0; i < root->FolderCount(); ++i)
      if (Ref<IFolder> f = root->GetFolder(i); f->GetID() == "devices") return f;
    return nullptr;
  };
  Ref<IFolder> stored = firstDevices(storedRoot);
  Ref<IFolder> fresh = firstDevices(freshRoot);
  if (!stored || !fresh) return;
  for (int32_t d = 0; d < stored->FolderCount(); ++d) {
    Ref<IFolder> storedDevice = stored->GetFolder(d);
    const IDevice* storedType = As<IDevice>(storedDevice);
    if (storedDevice->Type_() != kKindDevice || !storedType) continue;
    Ref<IFolder> device =
        CreateDeviceFolder(fresh.get(), storedDevice->GetID(), storedType->GetDeviceType(), storedDevice->GetName());
    if (!device) continue;
    fresh->AddFolder(device);
    for (int32_t i = 0; i < storedDevice->FolderCount(); ++i) {
      Ref<IFolder> storedIdent = storedDevice->GetFolder(i);
      const IID* storedId = As<IID>(storedIdent);
      if (storedIdent->Type_() != kKindId || !storedId) continue;
      Ref<IFolder> ident = CreateIdentificationFolder(storedIdent->GetID(), storedId->IdType(), storedIdent->GetName());
      if (!ident) continue;
      device->AddFolder(ident);
      CopyIdentificationValues(storedIdent.get(), storedId, ident.get(), As<IID>(ident));
    }
  }
}

}  // namespace orl
