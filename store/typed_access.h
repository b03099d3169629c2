// Typed reads and writes by path: what the Get and Set exports do, for use by every
// subsystem that reads or writes a setting on the host's behalf (the profile code, the
// merge, the online services).
//
// The caller holds the handle's lock and saves when a write returns true.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/text_types.h"
#include "settings/folder.h"

namespace orl {

// A new value for one of the four known kinds.
struct TypedValue {
  const char* kind = nullptr;  // kKindString, kKindInteger, kKindBoolean or kKindBinary
  WideString text;
  int32_t number = 0;
  bool flag = false;
  Bytes bytes;

  static TypedValue String(WideString v);
  static TypedValue Integer(int32_t v);
  static TypedValue Boolean(bool v);
  static TypedValue Binary(Bytes v);
};

// The value a Get export reads: in appliance mode a bare id goes through FindTarnValue
// and a "base\" path skips the profiles; otherwise FindDeviceValue. None when the path
// does not name a value of that kind.
Ref<IValue> GetTypedValue(const AnsiString& currentId, IFolder* root, std::u16string_view path, const char* kind);

// Why SetTypedValue gave false (kDone when it gave true).
enum class SetOutcome { kDone, kNotFound, kWrongKind, kOutOfRange };

// Sets the value at path (FindDeviceValue) and reports the change to the set-value
// callback; in appliance mode a missing value of a profile page is created there from
// the setting of the same name and always reported. Runs ClearTemporaryOverride after
// the write (also a refused one). True when the value was set: false for an unknown
// path, a string or integer outside the value's range. Saves nothing. When why is given
// it receives the reason: kWrongKind when the path names a value of another known kind.
bool SetTypedValue(const AnsiString& currentId, IFolder* root, const WideString& path, const TypedValue& value,
                   SetOutcome* why = nullptr);

}  // namespace orl
