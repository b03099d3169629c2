// Threads on POSIX systems.
//
// A thread that holds the module takes a dlopen reference on the library's own file
// before it starts and gives it back with dlclose as its very last act. The hazard:
// when that dlclose drops the last reference the library is unmapped, and whatever
// code of the library runs afterwards (the return from dlclose, the thread function's
// epilogue) would run in unmapped memory. So the dlclose runs in the destructor of a
// thread_local object of this library: the C++ runtime registers that destructor
// with the C library together with this library's handle, and the C library does not
// unmap a library while one of its thread-exit destructors is still pending. When the
// host has unloaded the library meanwhile, the library therefore stays mapped past the
// thread's end (until a later dlclose in the process lets the loader collect it)
// instead of vanishing under the thread's feet: a deferred unload, never a crash.
#include <dlfcn.h>

#include <thread>

#include "platform/posix/posix_env.h"
#include "platform/posix/posix_module.h"

namespace orl {

namespace {

class PosixThread final : public ThreadHandle {
 public:
  explicit PosixThread(std::thread t) : thread_(std::move(t)) {}
  ~PosixThread() override {
    if (thread_.joinable()) thread_.detach();
  }
  // Joining from the thread itself would deadlock; it detaches instead.
  void Join() override {
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id()) {
      thread_.detach();
    } else {
      thread_.join();
    }
  }

 private:
  std::thread thread_;
};

struct ModuleReleaseAtExit {
  void* handle = nullptr;
  ~ModuleReleaseAtExit() {
    if (handle) ::dlclose(handle);
  }
};
thread_local ModuleReleaseAtExit t_moduleRelease;

// A new reference on the library's own file; null for a program linked statically
// with the engine (the program itself is never unloaded).
void* ReferenceOwnModule() {
  std::string path = posix::OwnModulePath();
  if (path.empty()) return nullptr;
  return ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
}

}  // namespace

std::unique_ptr<ThreadHandle> PosixEnv::StartThread(std::function<void()> fn, bool holdsModule) {
  if (!fn) return nullptr;
  void* module = holdsModule ? ReferenceOwnModule() : nullptr;
  try {
    std::thread t([fn = std::move(fn), module]() {
      if (module) t_moduleRelease.handle = module;
      try {
        fn();
      } catch (...) {
        // Nothing may escape a thread of the library: it would end the host process.
      }
    });
    return std::make_unique<PosixThread>(std::move(t));
  } catch (...) {
    if (module) ::dlclose(module);
    return nullptr;
  }
}

}  // namespace orl
