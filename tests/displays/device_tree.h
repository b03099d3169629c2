// Small settings trees for the display tests: a root with an empty "devices" folder,
// and readers of the values the tests look at.
#pragma once

#include "displays/device_folders.h"
#include "settings/folder.h"
#include "settings/value.h"

namespace orltest {

using orl::Ref;

inline Ref<orl::IFolder> PlainFolder(const char* id, const char16_t* name) {
  return orl::MakeRef<orl::TISimpleFolder>(id, name, "", 1, 1, u"help", "", nullptr);
}

// root { devices }.
inline Ref<orl::IFolder> TreeWithDevices() {
  Ref<orl::IFolder> root = PlainFolder("root", u"root");
  root->AddFolder(PlainFolder("devices", u"devices"));
  return root;
}

inline Ref<orl::IFolder> Devices(const Ref<orl::IFolder>& root) { return orl::FindDevicesFolder(root.get()); }

inline orl::IID* Ident(const Ref<orl::IFolder>& device, int32_t index) {
  return orl::As<orl::IID>(device->GetFolder(index));
}

inline orl::Bytes EdidOf(const Ref<orl::IFolder>& identification) {
  auto* v = orl::As<orl::IBinaryValue>(identification->FindValue("edid", false));
  return v ? v->GetValue() : orl::Bytes("<none>");
}

inline orl::WideString TextOf(const Ref<orl::IFolder>& folder, const char* id) {
  Ref<orl::IValue> v = folder->FindValue(id, false);
  return v ? v->ValueAsText() : u"<none>";
}

inline void SetText(const Ref<orl::IFolder>& folder, const char* id, const orl::WideString& text) {
  if (auto* v = orl::As<orl::IStringValue>(folder->FindValue(id, false))) v->SetValue_(text);
}

inline void SetEdid(const Ref<orl::IFolder>& folder, const orl::Bytes& edid) {
  if (auto* v = orl::As<orl::IBinaryValue>(folder->FindValue("edid", false))) v->SetValue_(edid);
}

// A device of the given type with one identification of id type "edid" holding edid.
inline Ref<orl::IFolder> AddEdidDevice(const Ref<orl::IFolder>& root, const char* id, const char16_t* name,
                                       const orl::Bytes& edid, const char* type = "unknown") {
  Ref<orl::IFolder> device = orl::CreateDeviceFolder(Devices(root).get(), id, type, name);
  Ref<orl::IFolder> ident = orl::CreateIdentificationFolder(std::string(id) + "-1", "edid", u"identification");
  SetEdid(ident, edid);
  device->AddFolder(ident);
  Devices(root)->AddFolder(device);
  return device;
}

}  // namespace orltest
