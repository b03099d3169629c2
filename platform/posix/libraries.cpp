// Libraries loaded at run time on POSIX systems.
#include <dlfcn.h>

#include "platform/posix/posix_env.h"

namespace orl {

namespace {
class PosixLibrary final : public DynamicLibrary {
 public:
  explicit PosixLibrary(void* handle) : handle_(handle) {}
  ~PosixLibrary() override { ::dlclose(handle_); }
  void* Symbol(const char* name) override { return name ? ::dlsym(handle_, name) : nullptr; }

 private:
  void* handle_;
};
}  // namespace

// A name without "/" is searched the loader's usual way. Symbols stay local to the
// library so that two vendor libraries with the same names do not mix.
std::unique_ptr<DynamicLibrary> PosixEnv::OpenLibrary(const WideString& path) {
  if (path.empty()) return nullptr;
  void* handle = ::dlopen(WideToUtf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  return std::make_unique<PosixLibrary>(handle);
}

}  // namespace orl
