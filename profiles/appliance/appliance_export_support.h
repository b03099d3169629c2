// What the appliance profile exports share: the host's 8-bit ids and the save after a
// change.
#pragma once

#include "orlSettings.h"
#include "library/export_boundary.h"
#include "store/save_settings.h"

namespace orl {

// The host's 8-bit text; a null pointer is the empty text, which names nothing.
inline AnsiString HostId(const char* s) { return s ? AnsiString(s) : AnsiString(); }

// Saves when the export changed the tree; passes the result on.
inline orlBool SavedIf(TSettingsHandle& h, bool changed) {
  if (changed) SaveSettings(h);
  return ToOrlBool(changed);
}
inline int32_t SavedIfPositive(TSettingsHandle& h, int32_t n) {
  if (n > 0) SaveSettings(h);
  return n;
}

}  // namespace orl
