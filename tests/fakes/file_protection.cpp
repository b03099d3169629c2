/*
 * Puts a path into a restricted or a wide-open protection state and reads its protection back as
 * text, so that two readings can be compared. Windows works on the DACL and file attributes, other
 * systems on the mode bits. The setters report failure as false, the reader as an empty string.
 */
#include "tests/fakes/file_protection.h"

#ifdef _WIN32
#include <windows.h>
#include <sddl.h>

#include <vector>
#else
#include <sys/stat.h>

#include <cstdio>
#endif

namespace orl::fakes {

#ifdef _WIN32

namespace {
const wchar_t* W(const WideString& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }
}  // namespace

bool ProtectFile(const WideString& path) {
  // Full access for the system and the owner, nothing for anyone else.
  PSECURITY_DESCRIPTOR sd = nullptr;
  // The P flag blocks inherited entries, so these two entries are the whole list.
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;SY)(A;;FA;;;OW)", SDDL_REVISION_1, &sd,
                                                            nullptr))
    return false;
  bool ok = SetFileSecurityW(W(path), DACL_SECURITY_INFORMATION, sd);
  LocalFree(sd);
  // This replaces the whole attribute set: a read-only flag set earlier is lost.
  return ok && SetFileAttributesW(W(path), FILE_ATTRIBUTE_HIDDEN);
}

bool OpenToEveryone(const WideString& path) {
  PSECURITY_DESCRIPTOR sd = nullptr;
  // WD is Everyone; unlike ProtectFile, the attributes stay untouched.
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;WD)(A;;FA;;;OW)", SDDL_REVISION_1, &sd,
                                                            nullptr))
    return false;
  bool ok = SetFileSecurityW(W(path), DACL_SECURITY_INFORMATION, sd);
  LocalFree(sd);
  return ok;
}

std::string FileProtection(const WideString& path) {
  DWORD attributes = GetFileAttributesW(W(path));
  if (attributes == INVALID_FILE_ATTRIBUTES) return {};
  DWORD needed = 0;
  // Called without a buffer, this fails by design and only yields the size to allocate.
  GetFileSecurityW(W(path), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
  if (needed == 0) return {};
  std::vector<char> sd(needed);
  wchar_t* text = nullptr;
  if (!GetFileSecurityW(W(path), DACL_SECURITY_INFORMATION, sd.data(), needed, &needed) ||
      !ConvertSecurityDescriptorToStringSecurityDescriptorW(sd.data(), SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                            &text, nullptr))
    return {};
  std::wstring dacl = text;
  LocalFree(text);
  // Other bits, such as archive, are dropped: hidden plus archive (0x22) gives "attributes 2".
  const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY;
  return "attributes " + std::to_string(attributes & kept) + " " +
         WideToUtf8(WideString(dacl.begin(), dacl.end()));
}

#else

bool ProtectFile(const WideString& path) { return ::chmod(WideToUtf8(path).c_str(), 0640) == 0; }

bool OpenToEveryone(const WideString& path) {
  struct stat st {};
  std::string p = WideToUtf8(path);
  // Directories also need the execute bits, or nobody could enter them.
  return ::stat(p.c_str(), &st) == 0 && ::chmod(p.c_str(), S_ISDIR(st.st_mode) ? 0777 : 0666) == 0;
}

std::string FileProtection(const WideString& path) {
  struct stat st {};
  if (::stat(WideToUtf8(path).c_str(), &st) != 0) return {};
  char text[16];
  // The mask drops the file type: 0100640 becomes "0640".
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(st.st_mode & 07777));
  return text;
}

#endif

}  // namespace orl::fakes
