// Threads on Windows.
//
// A thread that holds the module takes a reference on the library's own module before
// it starts (GetModuleHandleExW from an address inside it) and ends with
// FreeLibraryAndExitThread, which releases that reference and ends the thread without
// returning into the library: a host that unloads the library meanwhile cannot pull
// the code out from under the thread.
#include <windows.h>

#include <functional>

#include "platform/win32/win32_env.h"

namespace orl {

namespace {

class Win32Thread final : public ThreadHandle {
 public:
  Win32Thread(HANDLE h, DWORD id) : handle_(h), id_(id) {}
  ~Win32Thread() override { CloseHandle(handle_); }
  // Joining from the thread itself would never return; it is a no-op there.
  void Join() override {
    if (GetCurrentThreadId() != id_) WaitForSingleObject(handle_, INFINITE);
  }

 private:
  HANDLE handle_;
  DWORD id_;
};

struct ThreadStart {
  std::function<void()> fn;
  HMODULE module = nullptr;
};

// Runs the work and destroys everything it owns before the thread ends.
HMODULE RunAndRelease(ThreadStart* start) {
  HMODULE module = start->module;
  try {
    start->fn();
  } catch (...) {
    // Nothing may escape a thread of the library: it would end the host process.
  }
  delete start;
  return module;
}

DWORD WINAPI ThreadMain(LPVOID arg) {
  HMODULE module = RunAndRelease(static_cast<ThreadStart*>(arg));
  if (module) FreeLibraryAndExitThread(module, 0);
  return 0;
}

}  // namespace

std::unique_ptr<ThreadHandle> Win32Env::StartThread(std::function<void()> fn, bool holdsModule) {
  if (!fn) return nullptr;
  auto* start = new (std::nothrow) ThreadStart{std::move(fn), nullptr};
  if (!start) return nullptr;
  if (holdsModule &&
      !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&ThreadMain),
                          &start->module)) {
    start->module = nullptr;
  }
  DWORD id = 0;
  HANDLE h = CreateThread(nullptr, 0, &ThreadMain, start, 0, &id);
  if (!h) {
    if (start->module) FreeLibrary(start->module);
    delete start;
    return nullptr;
  }
  return std::make_unique<Win32Thread>(h, id);
}

}  // namespace orl
