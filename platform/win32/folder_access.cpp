// Whether the current user may write into a folder, decided by the folder's security
// descriptor and the caller's own token rather than by trying to write.
#include <windows.h>

#include "platform/win32/win32_env.h"
#include "platform/win32/win32_text.h"

namespace orl {

bool Win32Env::CanWriteFolder(const WideString& folder) {
  const SECURITY_INFORMATION info = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                                    DACL_SECURITY_INFORMATION;
  const wchar_t* name = win32::W(folder);

  // The size probe fails by design; the host's last error is kept as it was. A folder
  // that does not exist fails with another error and is not writable.
  DWORD saved = GetLastError();
  DWORD needed = 0;
  BOOL probed = GetFileSecurityW(name, info, nullptr, 0, &needed);
  DWORD probeError = GetLastError();
  SetLastError(saved);
  if (probed || probeError != ERROR_INSUFFICIENT_BUFFER || needed == 0) return false;

  DWORD size = needed + 4096;
  auto descriptor = static_cast<PSECURITY_DESCRIPTOR>(LocalAlloc(LPTR, size));
  if (!descriptor) return false;
  bool result = false;
  if (GetFileSecurityW(name, info, descriptor, size, &needed)) {
    if (ImpersonateSelf(SecurityImpersonation)) {
      HANDLE token = nullptr;
      if (OpenThreadToken(GetCurrentThread(), TOKEN_DUPLICATE | TOKEN_IMPERSONATE | TOKEN_QUERY, TRUE, &token)) {
        GENERIC_MAPPING mapping{0x120089, 0x120116, 0x1200A0, 0x1F01FF};
        DWORD access = GENERIC_WRITE;
        MapGenericMask(&access, &mapping);
        alignas(PRIVILEGE_SET) unsigned char privileges[20] = {};
        DWORD privilegesLength = sizeof privileges;
        DWORD granted = 0;
        BOOL status = FALSE;
        if (AccessCheck(descriptor, token, access, &mapping, reinterpret_cast<PPRIVILEGE_SET>(privileges),
                        &privilegesLength, &granted, &status)) {
          result = status != FALSE;
        }
        CloseHandle(token);
      }
      RevertToSelf();
    }
  }
  LocalFree(descriptor);
  return result;
}

}  // namespace orl
