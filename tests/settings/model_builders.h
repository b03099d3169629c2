// Small builders for settings-model tests.
#pragma once

#include "settings/folder.h"
#include "settings/value.h"

namespace orl::test {

// Makes folders and values that have no parent yet and fills the fields that tests seldom look at
// with fixed texts and numbers. Tests pass just what matters to them and link the results with
// AddFolder and AddValue. Where no display name is given, it is taken from the id, so searches by
// id and by name meet the same text.
inline Ref<TISimpleFolder> Folder(const AnsiString& id, const WideString& name = {}) {
  return MakeRef<TISimpleFolder>(id, name.empty() ? AnsiToWide(id) : name, "NoneTab", 1, 1, u"help", "", nullptr);
}

inline Ref<TIID> IdFolder(const AnsiString& id, bool active = false, bool renderTarget = false) {
  return MakeRef<TIID>(id, AnsiToWide(id), "NoneTab", 1, 1, u"help", "", nullptr, "edid", active, renderTarget);
}

inline Ref<TIDevice> Device(const AnsiString& id, const AnsiString& type = "display") {
  return MakeRef<TIDevice>(id, AnsiToWide(id), "DeviceTab", 1, 1, u"help", "", nullptr, type);
}

inline Ref<TIProfileRoot> Group(const AnsiString& id) {
  return MakeRef<TIProfileRoot>(id, AnsiToWide(id), "ProfileRootTab", 1, 1, u"help", "", nullptr);
}

// A profile with its own "activeProfile" mark.
inline Ref<TIProfile> Profile(const AnsiString& id, bool active) {
  Ref<TIProfile> p = MakeRef<TIProfile>(id, AnsiToWide(id), "ProfileTab", 1, 1, u"help", "", nullptr);
  // The mark must sit directly in the profile, since IsActive ignores one in a folder below it.
  p->AddValue(MakeRef<TIBooleanValue>("activeProfile", "is this profile active?", u"help", "", active, 0, false));
  return p;
}

inline Ref<TIIntegerValue> Int(const AnsiString& id, int32_t v, const AnsiString& range = {}) {
  return MakeRef<TIIntegerValue>(id, id, u"help", "", v, range, -1, 0);
}

inline Ref<TIStringValue> Str(const AnsiString& id, const WideString& v, const WideString& range = {}) {
  return MakeRef<TIStringValue>(id, id, u"help", "", v, range, u"", v);
}

inline Ref<TIBooleanValue> Bool(const AnsiString& id, bool v) {
  return MakeRef<TIBooleanValue>(id, id, u"help", "", v, v ? 1 : 0, v);
}

inline Ref<TIBinaryValue> Bin(const AnsiString& id, const Bytes& v) {
  return MakeRef<TIBinaryValue>(id, id, u"help", "", v, Bytes(), v);
}

// Hex text of bytes, upper-case, space-separated, for readable byte comparisons.
inline std::string Hex(const Bytes& b) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // Bytes from 0x80 up would be negative where plain char is signed and would index outside
  // digits; as unsigned, 0xFB gives 15 and 11, so FB.
  for (unsigned char c : b) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

}  // namespace orl::test
