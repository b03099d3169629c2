#include "displays/device_folders.h"

#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "displays/device_template.h"
#include "displays/settings_id.h"
#include "settings/appliance_mode.h"
#include "settings/default_settings.h"
#include "settings/description_parser.h"
#include "settings/name_match.h"
#include "settings/tree_template.h"

namespace orl {

namespace {

// The display names of a devices folder's children, folded, so that a unique name costs
// no scan of the folder per candidate: name, or else name + " (n)" with the smallest n
// from 1 upwards that no child has (without regard to case). Names are only ever
// added, so the numbers found taken for a name stay taken and the search for the next
// device of that name goes on from there.
class DeviceNames {
 public:
  explicit DeviceNames(const IFolder* devices) {
    for (int32_t i = 0; devices && i < devices->FolderCount(); ++i) Add(devices->GetFolder(i)->GetName());
  }
  void Add(const WideString& name) { taken_.insert(FoldName(name)); }
  WideString Unique(const WideString& name) {
    const WideString folded = FoldName(name);
    if (!taken_.count(folded)) return name;
    int64_t& n = next_.try_emplace(folded, 1).first->second;
    for (;; ++n) {
      const WideString suffix = u" (" + AnsiToWide(std::to_string(n)) + u")";
      if (!taken_.count(folded + suffix)) return name + suffix;
    }
  }

 private:
  std::unordered_set<WideString> taken_;
  std::unordered_map<WideString, int64_t> next_;
};

// A copy of the folder that text parses to, made from a template parsed once per process
// per key (what shapes the folder besides its id, name and device type), so that the
// copies' values share descriptors. Safe for concurrent use.
Ref<IFolder> CopyOfTemplate(const AnsiString& key, const WideString& text) {
  static std::mutex mutex;
  // Never destroyed, like the templates: trees made from them may outlive the statics.
  static auto* templates = new std::unordered_map<AnsiString, const IFolder*>;
  const IFolder* found = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = templates->find(key);
    if (it == templates->end()) {
      found = MakeTreeTemplate(ParseSettingsDescription(text));
      if (!found) return nullptr;
      templates->emplace(key, found);
      // Stored device folders read later share these values' descriptors.
      ShareTemplateDescriptors(found);
    } else {
      found = it->second;
    }
  }
  return found->CopyTree(nullptr);
}

// The folder of a template text with these texts: a template copy, or a parse of its
// own for an id that makes the folder profileable (fixed when a folder is built).
Ref<IFolder> FolderFromTemplate(const AnsiString& key, const AnsiString& id, const WideString& text) {
  return IsProfileableId(id) ? ParseSettingsDescription(text) : CopyOfTemplate(key, text);
}

// A device folder from the template with exactly these texts.
Ref<IFolder> BuildDeviceFolder(const AnsiString& id, const AnsiString& deviceType, const WideString& name) {
  const AnsiString folderId = id.empty() ? NewSettingsId() : id;
  // Only a receiver's template has no settings pages.
  Ref<IFolder> device = FolderFromTemplate(deviceType == kReceiverDeviceType ? "receiver" : "device", folderId,
                                           DeviceTemplateText(folderId, name, deviceType));
  if (!device) return nullptr;
  // The texts as they are, whatever characters the template could not hold.
  device->SetID(folderId);
  device->SetName(name);
  if (IDevice* d = As<IDevice>(device)) d->SetDeviceType(deviceType);
  return device;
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
  return BuildDeviceFolder(id, deviceType, DeviceNames(devices).Unique(name));
}

Ref<IFolder> CreateIdentificationFolder(const AnsiString& id, const AnsiString& idType, const WideString& name) {
  Ref<IFolder> folder = FolderFromTemplate(idType == kEdidIdType ? "edid" : "id", id,
                                           IdentificationTemplateText(id, idType, name));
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
  DeviceNames names(fresh.get());
  int32_t copied = 0;
  for (int32_t d = 0; d < stored->FolderCount() && copied < kMaxStoredDevices; ++d) {
    Ref<IFolder> storedDevice = stored->GetFolder(d);
    const IDevice* storedType = As<IDevice>(storedDevice);
    if (storedDevice->Type_() != kKindDevice || !storedType) continue;
    const WideString unique = names.Unique(storedDevice->GetName());
    Ref<IFolder> device = BuildDeviceFolder(storedDevice->GetID(), storedType->GetDeviceType(), unique);
    if (!device) continue;
    fresh->AddFolder(device);
    names.Add(unique);
    ++copied;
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
