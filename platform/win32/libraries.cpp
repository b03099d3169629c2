// Libraries loaded at run time on Windows.
#include <windows.h>

#include "platform/win32/win32_env.h"
#include "platform/win32/win32_text.h"

namespace orl {

namespace {
class Win32Library final : public DynamicLibrary {
 public:
  explicit Win32Library(HMODULE module) : module_(module) {}
  ~Win32Library() override { FreeLibrary(module_); }
  void* Symbol(const char* name) override {
    return name ? reinterpret_cast<void*>(GetProcAddress(module_, name)) : nullptr;
  }

 private:
  HMODULE module_;
};
}  // namespace

// A bare name is looked for in the system folder only: the current folder, the host's
// folder and PATH are never searched, so a library of that name planted there is never
// loaded. A full path loads that file, with the libraries it needs taken from its own
// folder and the system folder.
std::unique_ptr<DynamicLibrary> Win32Env::OpenLibrary(const WideString& path) {
  if (path.empty()) return nullptr;
  bool bare = path.find_first_of(u"\\/") == WideString::npos;
  DWORD search = bare ? LOAD_LIBRARY_SEARCH_SYSTEM32 : LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;
  HMODULE module = LoadLibraryExW(win32::W(path), nullptr, search);
  if (!module) return nullptr;
  return std::make_unique<Win32Library>(module);
}

}  // namespace orl
