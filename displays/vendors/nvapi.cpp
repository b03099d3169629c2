/*
 * Reads one monitor's full EDID through NVAPI, whose functions are looked up by numeric id through
 * a single exported query function. NvapiReadEdid goes from GDI name to display handle to display
 * id, then asks for the EDID twice, first for its size and then for its bytes. The library, the
 * query function and the cache of looked-up functions are shared by the process and used only
 * under one lock.
 */
#include "displays/vendors/nvapi.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/env.h"

namespace orl {

namespace {

// 32768 bytes: a base block plus the 255 extensions that an EDID's one-byte count can announce.
constexpr uint32_t kMaxEdidSize = 256 * 128;

// The functions the engine may ask for, by name.
struct NvFunction {
  const char* name;
  uint32_t id;
};
constexpr NvFunction kNvFunctions[] = {
    {"Initialize", kNvInitialize},
    {"GetAssociatedNvidiaDisplayHandle", kNvGetAssociatedNvidiaDisplayHandle},
    {"DISP_GetDisplayIdFromDisplayHandle", kNvGetDisplayIdFromDisplayHandle},
    {"DISP_GetEdidData", kNvGetEdidData},
};

struct NvapiState {
  std::mutex mu;
  std::unique_ptr<DynamicLibrary> library;
  NvQueryInterfaceFn query = nullptr;
  std::map<std::string, void*> cache;
};

NvapiState& State() {
  static NvapiState* state = new NvapiState;  // lives as long as the process
  return *state;
}

// Loads the library when needed and initialises NVAPI. Caller holds the lock.
bool Available(NvapiState& s) {
  // A failed load leaves library null, so the next call tries again; once loaded, only the
  // initialisation below is repeated.
  if (!s.library) {
    s.library = Env::Current()->OpenLibrary(u"nvapi64.dll");
    if (!s.library) return false;
    s.query = reinterpret_cast<NvQueryInterfaceFn>(s.library->Symbol("nvapi_QueryInterface"));
    if (!s.query) {
      // Without this the next call would skip loading and call a null query.
      s.library.reset();
      return false;
    }
  }
  auto init = reinterpret_cast<NvInitializeFn>(s.query(kNvInitialize));
  return init && init() >= 0;
}

void* Function(NvapiState& s, const char* name) {
  auto it = s.cache.find(name);
  if (it != s.cache.end()) return it->second;
  void* fn = nullptr;
  for (const NvFunction& f : kNvFunctions)
    if (std::string(f.name) == name) fn = s.query(f.id);
  // A null result is cached too, so a missing function is asked for only once.
  s.cache.emplace(name, fn);
  return fn;
}

}  // namespace

Bytes NvapiReadEdid(const AnsiString& gdiDeviceName) {
  NvapiState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  if (!Available(s)) return {};
  auto getHandle = reinterpret_cast<NvGetAssociatedNvidiaDisplayHandleFn>(Function(s, "GetAssociatedNvidiaDisplayHandle"));
  auto getId = reinterpret_cast<NvGetDisplayIdFromDisplayHandleFn>(Function(s, "DISP_GetDisplayIdFromDisplayHandle"));
  auto getEdid = reinterpret_cast<NvGetEdidDataFn>(Function(s, "DISP_GetEdidData"));
  if (!getHandle || !getId || !getEdid) return {};

  void* display = nullptr;
  uint32_t displayId = 0;
  if (getHandle(gdiDeviceName.c_str(), &display) != 0 || getId(display, &displayId) != 0) return {};

  NvEdidRequest request{};
  request.version = kNvEdidRequestVersion;
  uint32_t flag = 0;
  // edidData is still null here; this call only serves to learn edidSize.
  if (getEdid(displayId, &request, &flag) != 0) return {};
  const uint32_t size = request.edidSize;
  if (size == 0 || size > kMaxEdidSize) return {};
  Bytes buffer(size, '\0');
  request.edidData = reinterpret_cast<uint8_t*>(buffer.data());
  if (getEdid(displayId, &request, &flag) != 0) return {};
  // The driver may report another size on the second call: keep only what the buffer holds.
  if (request.edidSize < size) buffer.resize(request.edidSize);
  // With a 256-byte buffer, a second size of 384 returns 256 bytes and one of 128 returns 128.
  return buffer;
}

void ResetNvapiForTesting() {
  NvapiState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  // Cached pointers lead into the library and must not outlive it.
  s.cache.clear();
  s.query = nullptr;
  s.library.reset();
}

}  // namespace orl
