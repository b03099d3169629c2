/*
 * Brings the device tree in line with the connected monitors. EnumerateMonitors first clears the
 * active flags, then passes each monitor it can identify to DetectMonitor, which tries an exact
 * match, then a stored EDID of the same monitor with other bytes, and adds a new device only when
 * both fail. The passes walk the tree in order and stop at the first hit, so two monitors with
 * identical identities share one identification folder.
 */
#include "displays/monitor_detection.h"

#include "displays/device_folders.h"
#include "displays/device_template.h"
#include "displays/edid.h"
#include "displays/full_edid.h"
#include "displays/identification_match.h"
#include "displays/settings_id.h"
#include "settings/appliance_mode.h"

namespace orl {

namespace {

// Only the first folder with this id is searched and extended, whereas EnumerateMonitors clears
// the flags below each root folder that has it.
Ref<IFolder> FirstDevicesById(const IFolder* root) {
  for (int32_t i = 0; i < root->FolderCount(); ++i)
    if (Ref<IFolder> f = root->GetFolder(i); f->GetID() == "devices") return f;
  return nullptr;
}

// Calls visit(device, identification) for every identification folder of every device
// in devices, in tree order, until visit returns true; true when one did.
template <class Visit>
bool ForEachIdentification(const IFolder* devices, Visit visit) {
  // The counts are read again on each step, but a visit that adds a folder should return true and
  // so end the walk, as SimilarPass does.
  for (int32_t d = 0; d < devices->FolderCount(); ++d) {
    Ref<IFolder> device = devices->GetFolder(d);
    for (int32_t i = 0; i < device->FolderCount(); ++i) {
      Ref<IFolder> ident = device->GetFolder(i);
      if (ident->Type_() == kKindId && visit(device.get(), ident.get())) return true;
    }
  }
  return false;
}

void SetActive(IFolder* identification, bool active) {
  if (IID* id = As<IID>(identification)) id->SetActive(active);
}

bool ExactPass(IFolder* devices, MonitorHandle monitor, const MonitorIdentity& identity) {
  return ForEachIdentification(devices, [&](IFolder*, IFolder* ident) {
    if (!IdentificationMatches(ident, identity)) return false;
    SetActive(ident, true);
    const Bytes& edid = identity.edid;
    // With an EDID, the match guarantees that the first value is the stored binary one.
    IBinaryValue* stored = edid.empty() ? nullptr : As<IBinaryValue>(ident->GetValue(0));
    if (stored && edid.size() > kEdidExtensionCountOffset) {
      const uint8_t extensions = static_cast<uint8_t>(edid[kEdidExtensionCountOffset]);
      // Upgrades a stored base block once. With an extension count of 1 and 128 stored bytes the
      // vendor is asked, and a 256-byte answer replaces them; the stored size is then no longer
      // 128, so later runs skip the worker thread. A count of 0 means there is nothing more to
      // fetch.
      if (extensions != 0 && extensions != 0xFF && stored->GetValue().size() == kEdidBlockSize) {
        const Bytes full = FetchFullEdid(monitor, identity.adapterDeviceId, edid);
        if (full.size() > kEdidBlockSize) stored->SetValue_(full);
      }
    }
    return true;
  });
}

bool SimilarPass(IFolder* root, IFolder* devices, const Bytes& edid) {
  return ForEachIdentification(devices, [&](IFolder* device, IFolder* ident) {
    const IID* id = As<IID>(ident);
    if (!id || id->IdType() != kEdidIdType || ident->ValueCount() != 2) return false;
    const IBinaryValue* stored = As<IBinaryValue>(ident->GetValue(0));
    if (!stored || !EdidSameMonitor(stored->GetValue(), edid)) return false;
    // The decoded identity agrees here, so the bytes decide between adding an identification and
    // reusing this one.
    if (stored->GetValue() != edid) {
      // The monitor's EDID changed (another input mode, for one): a further
      // identification of the same device, naming the same output device.
      Ref<IFolder> added = CreateIdentificationFolder(NewSettingsId(), kEdidIdType, u"identification");
      if (added) {
        // The folder gets its output device, flag and EDID before it is inserted. If it could not
        // be created, the visit still returns true, so no second device appears for the same
        // monitor.
        if (Ref<IValue> output = added->FindValue("outputDevice", false))
          output->AssignValue(ident->FindValue("outputDevice", false).get());
        SetActive(added.get(), true);
        if (IBinaryValue* value = OwnEdidValue(added.get())) value->SetValue_(edid);
        device->AddFolder(added);
      }
    } else {
      // Equal bytes are possible although the exact pass failed: that pass compared the registry's
      // EDID, while edid may now be the vendor's.
      SetActive(ident, true);
    }
    // A second identification changes the naming: a lone "identification" becomes "identification
    // 1" and the new one "identification 2".
    RenameIdentifications(root);
    return true;
  });
}

// Uses the edid argument rather than identity.edid, since the caller may have replaced the
// registry's bytes with the full EDID. The device goes into the tree last, so a failure on the way
// leaves the tree as it was.
void AddNewDevice(IFolder* devices, const MonitorIdentity& identity, const Bytes& edid) {
  const WideString name =
      !identity.edidName.empty() ? identity.edidName : !identity.monitorName.empty() ? identity.monitorName : u"Unnamed";
  Ref<IFolder> device = CreateDeviceFolder(devices, AnsiString(), kUnknownDeviceType, name);
  if (!device) return;
  Ref<IFolder> ident;
  if (!edid.empty()) {
    ident = CreateIdentificationFolder(NewSettingsId(), kEdidIdType, u"identification");
    if (!ident) return;
    if (IBinaryValue* value = OwnEdidValue(ident.get())) value->SetValue_(edid);
  } else {
    ident = CreateIdentificationFolder(NewSettingsId(), kNameIdType, u"identification");
    if (!ident) return;
    if (auto* v = As<IStringValue>(ident->FindValue("monitorName", false))) v->SetValue_(identity.monitorName);
    if (auto* v = As<IStringValue>(ident->FindValue("deviceId", false))) v->SetValue_(identity.monitorDeviceId);
  }
  SetActive(ident.get(), true);
  device->AddFolder(ident);
  devices->AddFolder(device);
}

}  // namespace

void DetectMonitor(IFolder* root, MonitorHandle monitor, const MonitorIdentity& identity) {
  Ref<IFolder> devices = FirstDevicesById(root);
  if (!devices) return;
  if (ExactPass(devices.get(), monitor, identity)) return;
  Bytes edid = identity.edid;
  if (!edid.empty()) {
    // Fetched only after the exact pass, so a monitor already matched does not pay for a vendor
    // query here. A monitor without an EDID skips this and the similar pass, as there are no bytes
    // to compare.
    edid = FetchFullEdid(monitor, identity.adapterDeviceId, edid);
    if (SimilarPass(root, devices.get(), edid)) return;
  }
  AddNewDevice(devices.get(), identity, edid);
}

void EnumerateMonitors(IFolder* root) {
  if (ApplianceMode() || !root) return;
  for (int32_t i = 0; i < root->FolderCount(); ++i) {
    Ref<IFolder> devices = root->GetFolder(i);
    if (devices->GetID() != "devices") continue;
    ForEachIdentification(devices.get(), [](IFolder*, IFolder* ident) {
      SetActive(ident, false);
      // Returning false keeps the walk going, so the flag is cleared on every identification; one
      // whose monitor is gone then stays inactive.
      return false;
    });
  }
  for (const MonitorInfo& m : Env::Current()->EnumMonitors()) {
    MonitorIdentity identity;
    if (IdentifyMonitor(m.handle, &identity)) DetectMonitor(root, m.handle, identity);
  }
}

}  // namespace orl
