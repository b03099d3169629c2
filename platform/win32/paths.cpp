// Where things are on Windows: the library's own folder, the host program, the user's
// data folder, the environment.
#include <windows.h>

#include <vector>

#include "platform/win32/win32_env.h"
#include "platform/win32/win32_text.h"

namespace orl {

namespace {
// GetModuleFileNameW cuts silently; the buffer grows until the name fits.
WideString ModuleFileName(HMODULE module) {
  std::vector<wchar_t> buf(MAX_PATH);
  for (;;) {
    DWORD n = GetModuleFileNameW(module, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    // On truncation the returned length equals the buffer size, so only a smaller one proves the
    // name is whole. The buffer doubles from 260 up to 33280, where a name that still does not fit
    // gives an empty result.
    if (n < buf.size()) return win32::FromW(buf.data(), n);
    if (buf.size() >= 32768) return {};
    buf.resize(buf.size() * 2);
  }
}

std::wstring EnvironmentVariable(const wchar_t* name) {
  // With no buffer the call returns the size including the terminator, and the second call returns
  // the length without it: a value of 4 characters gives 5, then 4. Unset and empty variables both
  // come back empty.
  DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
  if (n == 0) return {};
  std::wstring value(n, L'\0');
  n = GetEnvironmentVariableW(name, value.data(), n);
  value.resize(n);
  return value;
}
}  // namespace

WideString Win32Env::ModuleFolder() {
  HMODULE module = nullptr;
  // The address of a function in this code finds the module that contains it, whatever its file is
  // called. The reference count is left alone, so the handle must not be freed.
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&ModuleFileName), &module)) {
    return {};
  }
  WideString path = ModuleFileName(module);
  size_t cut = path.find_last_of(u"\\/");
  return cut == WideString::npos ? WideString() : path.substr(0, cut);
}

WideString Win32Env::HostExecutablePath() { return ModuleFileName(nullptr); }

WideString Win32Env::UserDataFolder() {
  std::wstring appData = EnvironmentVariable(L"APPDATA");
  // Without APPDATA the usual roaming folder under the user's profile is assumed; with neither
  // variable the result is empty.
  if (appData.empty()) {
    std::wstring profile = EnvironmentVariable(L"USERPROFILE");
    if (profile.empty()) return {};
    appData = profile + L"\\AppData\\Roaming";
  }
  while (!appData.empty() && (appData.back() == L'\\' || appData.back() == L'/')) appData.pop_back();
  return win32::FromW(appData);
}

std::string Win32Env::GetEnvVar(const char* name) {
  if (!name) return {};
  std::wstring value = EnvironmentVariable(win32::W(Utf8ToWide(name)));
  return WideToUtf8(win32::FromW(value));
}

}  // namespace orl
