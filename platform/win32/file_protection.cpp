// Who may change or read a file on Windows: the owner and the access list of the file
// and of the folders above it, after links are resolved.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include "platform/win32/win32_env.h"
#include "platform/win32/win32_text.h"

namespace orl {

namespace {

// The rights that let their holder change an object or what a folder holds: its data,
// new files or folders in it, removal, its access list and its owner.
constexpr ACCESS_MASK kChangeRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_DELETE_CHILD | DELETE | WRITE_DAC |
                                      WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
constexpr ACCESS_MASK kReadRights = FILE_READ_DATA | GENERIC_READ | GENERIC_ALL;

// "NT SERVICE\TrustedInstaller", the owner of the system's own folders.
constexpr wchar_t kTrustedInstaller[] = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

// The SID of the process's user, in a buffer of its own.
struct UserSid {
  alignas(SID) BYTE buffer[SECURITY_MAX_SID_SIZE + sizeof(TOKEN_USER)] = {};
  PSID sid = nullptr;
  UserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return;
    DWORD size = 0;
    if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size)) {
      sid = reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid;
    }
    CloseHandle(token);
  }
};

bool IsSid(PSID sid, const wchar_t* text) {
  PSID other = nullptr;
  if (!ConvertStringSidToSidW(text, &other)) return false;
  bool same = EqualSid(sid, other) != FALSE;
  LocalFree(other);
  return same;
}

// The user, the Administrators group, the system account and the system's installer.
bool IsTrustedSid(PSID sid, PSID user) {
  return (user && EqualSid(sid, user)) || IsWellKnownSid(sid, WinBuiltinAdministratorsSid) ||
         IsWellKnownSid(sid, WinLocalSystemSid) || IsSid(sid, kTrustedInstaller);
}

// Whether an allow entry that applies to the object itself grants any of rights to a
// SID that is not trusted. A missing access list grants everything to everyone; an
// allow entry of a kind whose SID is not read here counts as granting to anyone.
bool GrantsToOthers(PACL dacl, ACCESS_MASK rights, PSID user) {
  if (!dacl) return true;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* entry = nullptr;
    if (!GetAce(dacl, i, &entry)) return true;
    auto* header = static_cast<ACE_HEADER*>(entry);
    if (header->AceFlags & INHERIT_ONLY_ACE) continue;
    switch (header->AceType) {
      case ACCESS_ALLOWED_ACE_TYPE: {
        auto* ace = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        if ((ace->Mask & rights) && !IsTrustedSid(reinterpret_cast<PSID>(&ace->SidStart), user)) return true;
        break;
      }
      case ACCESS_ALLOWED_OBJECT_ACE_TYPE:
      case ACCESS_ALLOWED_CALLBACK_ACE_TYPE:
      case ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE:
        if (static_cast<ACCESS_ALLOWED_ACE*>(entry)->Mask & rights) return true;
        break;
      default:
        break;  // deny and audit entries grant nothing
    }
  }
  return false;
}

// Reads the owner and the access list of a file or folder and judges them.
bool Protected(const WideString& path, PSID user, bool checkOwner, ACCESS_MASK rights, bool* grants) {
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  DWORD saved = GetLastError();
  DWORD rc = GetNamedSecurityInfoW(win32::W(path), SE_FILE_OBJECT,
                                   OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr, &dacl,
                                   nullptr, &sd);
  SetLastError(saved);
  if (rc != ERROR_SUCCESS || !sd) return false;
  bool ownerOk = !checkOwner || (owner && IsTrustedSid(owner, user));
  *grants = GrantsToOthers(dacl, rights, user);
  LocalFree(sd);
  return ownerOk;
}

// The path with its links resolved ("\\?\C:\..." form); empty when it cannot be opened.
WideString FinalPath(const WideString& path) {
  HANDLE h = CreateFileW(win32::W(path), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  wchar_t buffer[32768];
  DWORD n = GetFinalPathNameByHandleW(h, buffer, 32768, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  CloseHandle(h);
  if (n == 0 || n >= 32768) return {};
  WideString out(reinterpret_cast<const char16_t*>(buffer), n);
  while (out.size() > 1 && out.back() == u'\\') out.pop_back();
  return out;
}

bool SameFolder(const WideString& a, const WideString& b) {
  return a.size() == b.size() &&
         CompareStringOrdinal(reinterpret_cast<const wchar_t*>(a.data()), static_cast<int>(a.size()),
                              reinterpret_cast<const wchar_t*>(b.data()), static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool LiesBelow(const WideString& path, const WideString& top) {
  return path.size() > top.size() && path[top.size()] == u'\\' && SameFolder(path.substr(0, top.size()), top);
}

bool Unchangeable(const WideString& path, PSID user, DWORD wantedKind) {
  DWORD attributes = GetFileAttributesW(win32::W(path + (path.back() == u':' ? u"\\" : u"")));
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != wantedKind) return false;
  bool grants = true;
  return Protected(path.back() == u':' ? path + u"\\" : path, user, true, kChangeRights, &grants) && !grants;
}

}  // namespace

bool Win32Env::IsInstallationFile(const WideString& path, const WideString& top) {
  UserSid user;
  WideString file = FinalPath(path);
  if (file.empty() || !Unchangeable(file, user.sid, 0)) return false;
  WideString stop = top.empty() ? WideString() : FinalPath(top);
  if (!stop.empty() && !LiesBelow(file, stop)) stop.clear();
  WideString folder = file;
  for (;;) {
    size_t cut = folder.find_last_of(u'\\');
    // "\\?\C:" is the drive's root, the last folder there is.
    if (cut == WideString::npos || cut < 4) return false;
    folder = folder.substr(0, cut);
    if (!Unchangeable(folder, user.sid, FILE_ATTRIBUTE_DIRECTORY)) return false;
    if ((!stop.empty() && SameFolder(folder, stop)) || folder.back() == u':') return true;
  }
}

bool Win32Env::ReadableByOthers(const WideString& path) {
  UserSid user;
  bool grants = false;
  return !path.empty() && Protected(path, user.sid, false, kReadRights, &grants) && grants;
}

}  // namespace orl
