// The command-line host on Windows.
#include <windows.h>
#include <bcrypt.h>
#include <shellapi.h>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

#include "../host_os.h"
#include "../text.h"

namespace orlcli {

void PrepareConsole() {
  SetConsoleOutputCP(CP_UTF8);
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  // Splits the UTF-16 command line anew instead of using argv, whose narrow code page can lose
  // characters; argv serves only when the split fails.
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(ToUtf8(wide[i], wcslen(wide[i])));
  LocalFree(wide);
  return out;
}

std::string DefaultSettingsFolder() {
  // The roaming application data folder, as the system sets it for every process.
  const wchar_t* folder = _wgetenv(L"APPDATA");
  // Empty means no folder is known, so a caller must check for it before joining a file name.
  if (!folder || !*folder) return {};
  std::string out = ToUtf8(folder, wcslen(folder));
  while (!out.empty() && (out.back() == '\\' || out.back() == '/')) out.pop_back();
  return out + "\\orlSettings";
}

std::filesystem::path PathFromUtf8(const std::string& utf8) {
  Text t = FromUtf8(utf8);
  // wchar_t has 16 bits on Windows, so copying unit by unit keeps surrogate pairs intact.
  return std::filesystem::path(std::wstring(t.begin(), t.end()));
}

std::string PathToUtf8(const std::filesystem::path& path) {
  std::wstring w = path.wstring();
  return ToUtf8(w.data(), w.size());
}

namespace {
// Called by EnumDisplayMonitors once per monitor, with the caller's list passed through data. A
// monitor whose details cannot be read is still listed, with its handle alone, and TRUE keeps the
// enumeration going.
BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto* list = reinterpret_cast<std::vector<HostMonitor>*>(data);
  MONITORINFOEXW info{};
  // The size tells the system that this is the extended structure, the one with room for szDevice;
  // it must be set before the call.
  info.cbSize = sizeof(info);
  HostMonitor m;
  m.handle = monitor;
  if (GetMonitorInfoW(monitor, &info)) {
    m.name = ToUtf8(info.szDevice, wcslen(info.szDevice));
    m.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
  }
  list->push_back(m);
  return TRUE;
}
}  // namespace

std::vector<HostMonitor> ConnectedMonitors() {
  std::vector<HostMonitor> list;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&list));
  return list;
}

bool SecureRandomBytes(unsigned char* out, size_t size) {
  // Without an algorithm handle the call needs the system-preferred flag. Zero is success, and on
  // false the buffer must not be used.
  return BCryptGenRandom(nullptr, out, static_cast<ULONG>(size), BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
}

namespace {
std::atomic<bool> g_stopRequested{false};
// Windows runs this on a thread of its own, hence the atomic flag. exchange returns the previous
// value: the first request gives TRUE, meaning handled, and a later one FALSE.
BOOL WINAPI NoteStopRequest(DWORD) {
  // A second Ctrl+C goes on to the system's handler, which ends the process at once.
  return !g_stopRequested.exchange(true);
}
}  // namespace

void WatchStopRequests() { SetConsoleCtrlHandler(NoteStopRequest, TRUE); }

bool StopRequested() { return g_stopRequested.load(); }

bool WriteNewPrivateFile(const std::string& pathUtf8, const std::string& bytes) {
  // A protected access list that grants the user alone: nothing is inherited from the
  // folder.
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  DWORD size = 0;
  // This first call is expected to fail; it only reports how many bytes the user record needs, and
  // size stays 0 if even that fails.
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> user(size ? size : 1);
  bool known = size && GetTokenInformation(token, TokenUser, user.data(), size, &size);
  CloseHandle(token);
  if (!known) return false;
  // The SID points into the user buffer, so that vector must stay alive and unresized while sid is
  // used.
  PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
  std::vector<unsigned char> acl(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid));
  // The descriptor stores only a pointer to the access list, so acl has to live until CreateFileW
  // has returned.
  SECURITY_DESCRIPTOR descriptor;
  if (!InitializeAcl(reinterpret_cast<ACL*>(acl.data()), static_cast<DWORD>(acl.size()), ACL_REVISION) ||
      !AddAccessAllowedAce(reinterpret_cast<ACL*>(acl.data()), ACL_REVISION, GENERIC_ALL, sid) ||
      !InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(&descriptor, TRUE, reinterpret_cast<ACL*>(acl.data()), FALSE) ||
      !SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED)) {
    return false;
  }
  SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
  std::wstring path = PathFromUtf8(pathUtf8).wstring();
  // CREATE_NEW refuses any existing name, a link too.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    // WriteFile counts in 32 bits, so larger contents go out in pieces of at most 1 GiB; a write
    // of nothing counts as failure and ends the loop.
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    DWORD written = 0;
    ok = WriteFile(file, bytes.data() + done, chunk, &written, nullptr) && written > 0;
    done += written;
  }
  if (!CloseHandle(file)) ok = false;
  // Runs after the close because the file was opened without sharing, which would refuse the
  // deletion. A failed write thus leaves no partial file under the name.
  if (!ok) DeleteFileW(path.c_str());
  return ok;
}

bool OpenInBrowser(const std::string& url) {
  Text wide = FromUtf8(url);
  std::wstring w(wide.begin(), wide.end());
  // ShellExecuteW reports success as a value above 32; the handle type is only historical.
  return reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", w.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}

bool WriteOwnerOnlyFile(const std::filesystem::path& path, const std::string& bytes) {
  // OPEN_ALWAYS and a cut at the end, since CREATE_ALWAYS refuses a hidden or system file.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20)), written = 0;
    if (!WriteFile(h, bytes.data() + done, chunk, &written, nullptr) || written == 0) break;
    done += written;
  }
  // The file position stands behind the last byte written, so 40 bytes written over a 100-byte
  // file drop the old 60. The cut is made only when everything was written.
  bool cut = done == bytes.size() && SetEndOfFile(h) != 0;
  bool closed = CloseHandle(h) != 0;
  return closed && cut;
}

}  // namespace orlcli
