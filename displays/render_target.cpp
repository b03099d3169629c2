/*
 * Marks which identification folders belong to the monitor being rendered to, and answers the EDID
 * and device id of the current identification. Marking walks down from the root through the
 * "devices" folders, while the two queries start at an identification and go up to its parent
 * device. Both queries treat receivers differently from other devices.
 */
#include "displays/render_target.h"

#include "displays/device_template.h"
#include "displays/identification_match.h"
#include "displays/monitor_identity.h"
#include "settings/appliance_mode.h"
#include "store/path_resolution.h"

namespace orl {

namespace {

// The current identification's folder and its device folder (kind "device"), or none.
const IDevice* DeviceOfCurrent(const AnsiString& currentId, IFolder* root, Ref<IFolder>* ident) {
  if (currentId.empty() || !root) return nullptr;
  *ident = root->FindFolder(currentId, true);
  // From here on *ident stays set even when the parent turns out not to be a device and the result
  // is null.
  if (!*ident) return nullptr;
  IFolder* parent = (*ident)->Parent();
  if (!parent || parent->Type_() != kKindDevice) return nullptr;
  return As<IDevice>(parent);
}

}  // namespace

AnsiString SelectRenderTarget(IFolder* root, MonitorHandle monitor) {
  if (ApplianceMode() || !monitor || !root) return {};
  MonitorIdentity identity;
  if (!IdentifyMonitor(monitor, &identity)) return {};
  AnsiString result;
  for (int32_t r = 0; r < root->FolderCount(); ++r) {
    Ref<IFolder> devices = root->GetFolder(r);
    if (devices->GetID() != "devices") continue;
    for (int32_t d = 0; d < devices->FolderCount(); ++d) {
      Ref<IFolder> device = devices->GetFolder(d);
      for (int32_t i = 0; i < device->FolderCount(); ++i) {
        Ref<IFolder> ident = device->GetFolder(i);
        IID* id = As<IID>(ident);
        if (ident->Type_() != kKindId || !id) continue;
        // The flag is written for matches and non-matches alike, and the walk goes on after a
        // match; stopping early would leave old flags standing in later folders.
        const bool match = IdentificationMatches(ident.get(), identity);
        id->SetRenderTarget(match);
        if (match) result = ident->GetID();
      }
    }
  }
  return result;
}

Bytes CurrentDisplayEdid(const AnsiString& currentId, IFolder* root) {
  if (!root) return {};
  Ref<IFolder> ident;
  // The null test comes first, so without a current device the type is not asked and the path
  // lookup below answers.
  if (const IDevice* device = DeviceOfCurrent(currentId, root, &ident);
      device && device->GetDeviceType() != kReceiverDeviceType) {
    // The identification that matched, not the device's first one: a monitor whose
    // EDID changed answers from its present EDID.
    if (const IBinaryValue* own = OwnEdidValue(ident.get())) return own->GetValue();
  }
  Ref<IValue> value = FindDeviceValue(currentId, root, u"edid", kKindBinary);
  const IBinaryValue* binary = As<IBinaryValue>(value);
  return binary ? binary->GetValue() : Bytes();
}

AnsiString CurrentDisplayDeviceId(const AnsiString& currentId, IFolder* root) {
  Ref<IFolder> ident;
  const IDevice* device = DeviceOfCurrent(currentId, root, &ident);
  if (!device) return {};
  // A device that is not a receiver answers with its own folder id; only receivers go on to the
  // value search, and one without an "outputDevice" value gives an empty result.
  if (device->GetDeviceType() != kReceiverDeviceType) return device->GetID();
  // The first of the identification's own values with that id.
  for (int32_t i = 0; i < ident->ValueCount(); ++i) {
    Ref<IValue> v = ident->GetValue(i);
    if (v->ID() == "outputDevice") return WideToAnsi(v->ValueAsText());
  }
  return {};
}

}  // namespace orl
