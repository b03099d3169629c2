// The command-line host on Windows.
#include <windows.h>
#include <bcrypt.h>
#include <shellapi.h>
#include <cstdlib>

#include "../host_os.h"
#include "../text.h"

namespace orlcli {

void PrepareConsole() {
  SetConsoleOutputCP(CP_UTF8);
}

// Takes the arguments from the UTF-16 command line, since argv arrives in the process code page
// and may have lost characters. Only if that split fails is argv used as it is.
std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(ToUtf8(wide[i], wcslen(wide[i])));
  // The array and its strings are one block, so a single LocalFree releases them all, after the
  // copies are made.
  LocalFree(wide);
  return out;
}

std::string DefaultSettingsFolder() {
  // The roaming application data folder, as the system sets it for every process.
  const wchar_t* folder = _wgetenv(L"APPDATA");
  // An unset or empty variable gives an empty result, which callers must check for.
  if (!folder || !*folder) return {};
  std::string out = ToUtf8(folder, wcslen(folder));
  while (!out.empty() && (out.back() == '\\' || out.back() == '/')) out.pop_back();
  return out + "\\orlSettings";
}

std::filesystem::path PathFromUtf8(const std::string& utf8) {
  Text t = FromUtf8(utf8);
  // Built from wide text because a narrow string would be read in the process code page.
  return std::filesystem::path(std::wstring(t.begin(), t.end()));
}

std::string PathToUtf8(const std::filesystem::path& path) {
  std::wstring w = path.wstring();
  return ToUtf8(w.data(), w.size());
}

namespace {
BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto* list = reinterpret_cast<std::vector<HostMonitor>*>(data);
  MONITORINFOEXW info{};
  // The size must be set before the call; it tells Windows that the larger structure with szDevice
  // is passed.
  info.cbSize = sizeof(info);
  HostMonitor m;
  m.handle = monitor;
  if (GetMonitorInfoW(monitor, &info)) {
    m.name = ToUtf8(info.szDevice, wcslen(info.szDevice));
    m.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
  }
  // Added even when the query fails, then with only the handle filled in.
  list->push_back(m);
  // TRUE keeps the enumeration going to the next monitor.
  return TRUE;
}
}  // namespace

std::vector<HostMonitor> ConnectedMonitors() {
  std::vector<HostMonitor> list;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&list));
  return list;
}

bool SecureRandomBytes(unsigned char* out, size_t size) {
  // The null algorithm handle is valid only together with this flag; status 0 means success.
  return BCryptGenRandom(nullptr, out, static_cast<ULONG>(size), BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
}

bool OpenInBrowser(const std::string& url) {
  Text wide = FromUtf8(url);
  std::wstring w(wide.begin(), wide.end());
  // ShellExecuteW reports success as a value above 32, not as a real instance handle.
  return reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", w.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}

}  // namespace orlcli
