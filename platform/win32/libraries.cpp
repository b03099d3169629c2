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

std::unique_ptr<DynamicLibrary> Win32Env::OpenLibrary(const WideString& path) {
  if (path.empty()) return nullptr;
  HMODULE module = LoadLibraryW(win32::W(path));
  if (!module) return nullptr;
  return std::make_unique<Win32Library>(module);
}

}  // namespace orl
