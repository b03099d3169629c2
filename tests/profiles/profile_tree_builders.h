// Hand-built trees for activation, reset and selection tests: a projector device with
// a profile group over its screen page.
#pragma once

#include "profiles/profile_templates.h"
#include "settings/folder.h"
#include "settings/value.h"

namespace orl::test {

inline Ref<IFolder> PlainFolder(const AnsiString& id, const WideString& name = {}) {
  return MakeRef<TISimpleFolder>(id, name.empty() ? AnsiToWide(id) : name, "NoneTab", 1, 1, u"", "", nullptr);
}

inline void AddBool(IFolder* f, const AnsiString& id, bool v) {
  f->AddValue(MakeRef<TIBooleanValue>(id, id, u"", "", v, v ? 1 : 0, v));
}
inline void AddInt(IFolder* f, const AnsiString& id, int32_t v) {
  f->AddValue(MakeRef<TIIntegerValue>(id, id, u"", "", v, "0..9", 0, 0));
}
inline void AddStr(IFolder* f, const AnsiString& id, const WideString& v) {
  f->AddValue(MakeRef<TIStringValue>(id, id, u"", "", v, u"", u"", u""));
}
inline void SetStr(IFolder* f, const char* id, const WideString& v) {
  As<IStringValue>(f->FindValue(id, true))->SetValue_(v);
}

// The screen page with its lens-memory values.
inline Ref<IFolder> ScreenPage(bool setLensMem, int32_t lensMemNum) {
  Ref<IFolder> page = PlainFolder("screenConfig", u"screen configuration");
  AddBool(page.get(), "setLensMem", setLensMem);
  AddInt(page.get(), "lensMemNum", lensMemNum);
  return page;
}

// root \ devices \ <device> (with an identification folder and IP control values).
struct DeviceTree {
  Ref<IFolder> root, devices;
  Ref<TIDevice> device;
  Ref<TIID> identification;
};

inline DeviceTree MakeDeviceTree(const AnsiString& deviceType = "beamer", bool active = true,
                                 const WideString& ipType = u"JvcProjector") {
  DeviceTree t;
  t.root = PlainFolder("root");
  t.devices = PlainFolder("devices");
  t.root->AddFolder(t.devices);
  t.device = MakeRef<TIDevice>("D1", u"Projector", "DeviceTab", 1, 1, u"", "", nullptr, deviceType);
  t.devices->AddFolder(t.device);
  t.identification = MakeRef<TIID>("ID1", u"ID1", "NoneTab", 1, 1, u"", "", nullptr, "edid", active, active);
  t.device->AddFolder(t.identification);
  AddStr(t.device.get(), "ipControlType", ipType);
  AddStr(t.device.get(), "ipControlAddr", u"10.0.0.5");
  return t;
}

// A group in parent with one profile per lens memory entry (setLensMem, number), each
// holding its own screen page.
inline Ref<IProfileRoot> MakeScreenGroup(IFolder* parent, const std::vector<std::pair<bool, int>>& profiles) {
  Ref<IProfileRoot> g = BuildProfileGroupFolder("ProfileRoot{screenConfig}", u"Screen");
  parent->AddFolder(g);
  int n = 1;
  for (const auto& [set, num] : profiles) {
    Ref<IProfile> p = BuildProfileFolder("Profile" + std::to_string(n) + "{screenConfig}",
                                         u"P" + AnsiToWide(std::to_string(n)));
    g->AddFolder(p);
    p->AddFolder(ScreenPage(set, num));
    ++n;
  }
  return g;
}

inline IProfile* ProfileAt(IFolder* g, int i) { return As<IProfile>(g->GetFolder(i)); }

}  // namespace orl::test
