// The Windows registry (the 64-bit view, as the library is 64-bit).
#include <windows.h>

#include <vector>

#include "platform/win32/win32_env.h"
#include "platform/win32/win32_text.h"

namespace orl {

namespace {
HKEY Root(RegistryHive hive) { return hive == RegistryHive::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE; }

// Closes the key on every return path. Copying is disabled because two owners would close the same
// key twice.
class KeyHandle {
 public:
  KeyHandle() = default;
  ~KeyHandle() {
    if (key_) RegCloseKey(key_);
  }
  KeyHandle(const KeyHandle&) = delete;
  KeyHandle& operator=(const KeyHandle&) = delete;
  // Meant for a handle that is still empty: a key already held would be overwritten without being
  // closed.
  HKEY* out() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};
}  // namespace

// The size is asked first; a value that grows between the two calls is asked again.
bool Win32Env::RegReadValue(RegistryHive hive, const WideString& key, const WideString& name, Bytes* data,
                            RegistryType* type) {
  KeyHandle k;
  if (RegOpenKeyExW(Root(hive), win32::W(key), 0, KEY_QUERY_VALUE, k.out()) != ERROR_SUCCESS) return false;
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD t = 0, size = 0;
    LONG rc = RegQueryValueExW(k.get(), win32::W(name), nullptr, &t, nullptr, &size);
    if (rc != ERROR_SUCCESS || size > kMaxRegistryValue) return false;
    Bytes buf(size, '\0');
    rc = RegQueryValueExW(k.get(), win32::W(name), nullptr, &t, reinterpret_cast<BYTE*>(buf.data()), &size);
    if (rc == ERROR_MORE_DATA) continue;
    if (rc != ERROR_SUCCESS) return false;
    buf.resize(size);
    if (data) *data = std::move(buf);
    if (type) *type = static_cast<RegistryType>(t);
    return true;
  }
  return false;
}

bool Win32Env::RegWriteValue(RegistryHive hive, const WideString& key, const WideString& name, RegistryType type,
                             const Bytes& data) {
  // The registry takes the length as a DWORD; a larger size would be cut by the cast below.
  if (data.size() > 0xFFFFFFFFu) return false;
  KeyHandle k;
  // Opens the key, or creates it along with any missing parents, so a write needs no existing key.
  if (RegCreateKeyExW(Root(hive), win32::W(key), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      k.out(), nullptr) != ERROR_SUCCESS) {
    return false;
  }
  return RegSetValueExW(k.get(), win32::W(name), 0, static_cast<DWORD>(type),
                        reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

bool Win32Env::RegRemoveValue(RegistryHive hive, const WideString& key, const WideString& name) {
  KeyHandle k;
  if (RegOpenKeyExW(Root(hive), win32::W(key), 0, KEY_SET_VALUE, k.out()) != ERROR_SUCCESS) return false;
  // A value that does not exist counts as failure, as does a missing key above.
  return RegDeleteValueW(k.get(), win32::W(name)) == ERROR_SUCCESS;
}

bool Win32Env::RegEnumSubKeys(RegistryHive hive, const WideString& key, std::vector<WideString>* out) {
  KeyHandle k;
  if (RegOpenKeyExW(Root(hive), win32::W(key), 0, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, k.out()) !=
      ERROR_SUCCESS) {
    return false;
  }
  // Names are gathered here first, so the caller's list stays as it was if the enumeration fails
  // midway.
  std::vector<WideString> names;
  // Key names are at most 255 characters.
  wchar_t buf[256];
  for (DWORD i = 0;; ++i) {
    // Reset on each round, because the call replaces the buffer's capacity with the length of the
    // name, without its terminator.
    DWORD len = 256;
    LONG rc = RegEnumKeyExW(k.get(), i, buf, &len, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) return false;
    names.push_back(win32::FromW(buf, len));
  }
  *out = std::move(names);
  return true;
}

}  // namespace orl
