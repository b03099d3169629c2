// Drive letters where an update may be supplied locally.
#include <windows.h>

#include "platform/win32/win32_env.h"

namespace orl {

std::vector<WideString> Win32Env::LocalDriveRoots() {
  std::vector<WideString> roots;
  DWORD present = GetLogicalDrives();
  for (char16_t letter = u'D'; letter <= u'Z'; ++letter) {
    if (!(present & (1u << (letter - u'A')))) continue;
    WideString root{letter, u':', u'\\'};
    // GetDriveTypeW does not touch the medium, so an empty card reader raises no dialog.
    UINT type = GetDriveTypeW(reinterpret_cast<const wchar_t*>(root.c_str()));
    if (type == DRIVE_REMOVABLE || type == DRIVE_FIXED) roots.push_back(root);
  }
  return roots;
}

}  // namespace orl
