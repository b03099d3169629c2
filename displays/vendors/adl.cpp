/*
 * Asks the AMD driver library for the EDIDs of several GDI outputs in one go. AdlReadEdids takes
 * the process-wide lock, loads the library on first use, fetches the adapter list once and
 * searches it for each name, so one output can fail without affecting the others. The context and
 * the function pointers live in shared state that is filled in only after the whole load has
 * succeeded, and they are used only under the lock.
 */
#include "displays/vendors/adl.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/env.h"
#include "settings/name_match.h"

namespace orl {

// Load checks that each name resolves but turns only six into typed pointers; the others act
// purely as a condition, so adding a name narrows the drivers that are accepted.
const char* const kAdlRequiredFunctions[25] = {
    "ADL2_Main_Control_Create",
    "ADL2_Main_Control_Refresh",
    "ADL2_Main_Control_Destroy",
    "ADL2_Adapter_NumberOfAdapters_Get",
    "ADL2_Adapter_AdapterInfo_Get",
    "ADL2_Display_DisplayInfo_Get",
    "ADL2_Display_DDCBlockAccess_Get",
    "ADL2_Display_EdidData_Get",
    "ADL2_Display_Size_Get",
    "ADL2_Display_SupportedPixelFormat_Get",
    "ADL2_Display_PixelFormat_Get",
    "ADL2_Display_PixelFormat_Set",
    "ADL2_DFP_PixelFormat_Caps",
    "ADL2_DFP_PixelFormat_Get",
    "ADL2_DFP_PixelFormat_Set",
    "ADL2_Display_CustomizedModeListNum_Get",
    "ADL2_Display_CustomizedModeList_Get",
    "ADL2_Display_CustomizedMode_Add",
    "ADL2_Display_CustomizedMode_Delete",
    "ADL2_Display_CustomizedMode_Validate",
    "ADL2_Display_ModeTimingOverrideList_Get",
    "ADL2_Display_ModeTimingOverride_Get",
    "ADL2_Display_ModeTimingOverride_Set",
    "ADL2_Display_Modes_Get",
    "ADL2_Display_Modes_Set",
};

namespace {

// Blocks handed to the library come from the engine's allocator and go back to it.
void* AdlAllocate(int32_t size) { return size > 0 ? std::calloc(1, static_cast<size_t>(size)) : nullptr; }

// attempted with a null context means that loading failed for good; a non-null context means that
// the library and the pointers below it are set.
struct AdlState {
  std::mutex mu;
  bool attempted = false;
  bool usedBefore = false;
  std::unique_ptr<DynamicLibrary> library;
  void* context = nullptr;
  AdlMainControlRefreshFn refresh = nullptr;
  AdlNumberOfAdaptersFn numberOfAdapters = nullptr;
  AdlAdapterInfoFn adapterInfo = nullptr;
  AdlDisplayInfoFn displayInfo = nullptr;
  AdlEdidDataFn edidData = nullptr;
};

AdlState& State() {
  static AdlState* state = new AdlState;  // lives as long as the process
  return *state;
}

template <class Fn>
Fn Symbol(DynamicLibrary& lib, const char* name) {
  return reinterpret_cast<Fn>(lib.Symbol(name));
}

// Caller holds the lock.
bool Load(AdlState& s) {
  if (s.attempted) return s.context != nullptr;
  // Set before the first step, so each early return below is remembered as a failure and later
  // calls return false at once.
  s.attempted = true;
  std::unique_ptr<DynamicLibrary> lib = Env::Current()->OpenLibrary(u"atiadlxx.dll");
  if (!lib) lib = Env::Current()->OpenLibrary(u"atiadlxy.dll");
  if (!lib) return false;
  for (const char* name : kAdlRequiredFunctions)
    if (!lib->Symbol(name)) return false;
  auto create = Symbol<AdlMainControlCreateFn>(*lib, "ADL2_Main_Control_Create");
  void* context = nullptr;
  if (create(AdlAllocate, 1, &context) != 0 || !context) return false;
  s.refresh = Symbol<AdlMainControlRefreshFn>(*lib, "ADL2_Main_Control_Refresh");
  s.numberOfAdapters = Symbol<AdlNumberOfAdaptersFn>(*lib, "ADL2_Adapter_NumberOfAdapters_Get");
  s.adapterInfo = Symbol<AdlAdapterInfoFn>(*lib, "ADL2_Adapter_AdapterInfo_Get");
  s.displayInfo = Symbol<AdlDisplayInfoFn>(*lib, "ADL2_Display_DisplayInfo_Get");
  s.edidData = Symbol<AdlEdidDataFn>(*lib, "ADL2_Display_EdidData_Get");
  s.library = std::move(lib);
  s.context = context;
  return true;
}

// The 8-bit display name field, up to its NUL, against a device name.
bool SameDisplayName(const char* field, size_t capacity, const AnsiString& name) {
  // The scan stops at the capacity because a completely filled field has no NUL.
  size_t n = 0;
  while (n < capacity && field[n]) ++n;
  return SameName(AnsiString(field, n), name);
}

// An EDID made only of 0x00 or only of 0xFF bytes is no EDID.
bool Plausible(const Bytes& edid) {
  // Each search needs one byte that differs: 00 FF passes both, FF FF fails the second, and an
  // empty EDID fails the first.
  return edid.find_first_not_of('\0') != Bytes::npos && edid.find_first_not_of('\xFF') != Bytes::npos;
}

Bytes ReadOne(AdlState& s, const std::vector<AdlAdapterInfo>& adapters, const AnsiString& name) {
  for (const AdlAdapterInfo& adapter : adapters) {
    if (!SameDisplayName(adapter.displayName, sizeof adapter.displayName, name)) continue;
    // Only the first adapter of that name is tried.
    int32_t count = 0;
    AdlDisplayInfo* displays = nullptr;
    if (s.displayInfo(s.context, adapter.adapterIndex, &count, &displays, 0) != 0) {
      // The list may have been allocated before the call failed; freeing null does nothing.
      std::free(displays);
      return {};
    }
    Bytes edid;
    for (int32_t i = 0; displays && i < count; ++i) {
      const AdlDisplayInfo& d = displays[i];
      // Both bits are needed: an infoValue of 0x1 masks to 0x1, not 0x3, so a connected but
      // unmapped display is skipped.
      const int32_t wanted = kAdlDisplayConnected | kAdlDisplayMapped;
      if ((d.infoValue & wanted) != wanted || d.logicalAdapterIndex != adapter.adapterIndex) continue;
      AdlEdidRequest request{};
      request.size = sizeof request;
      if (s.edidData(s.context, adapter.adapterIndex, d.logicalIndex, &request) == 0) {
        // The driver's size may exceed the data field, or be negative.
        int32_t size = request.edidSize;
        if (size < 0) size = 0;
        // A reported 300 is cut to 256, and -1 has become 0, which leaves an empty EDID.
        if (size > static_cast<int32_t>(sizeof request.edidData)) size = sizeof request.edidData;
        edid.assign(reinterpret_cast<const char*>(request.edidData), static_cast<size_t>(size));
        if (!Plausible(edid)) edid.clear();
      }
      // The first display that qualifies decides, even when its EDID could not be read.
      break;
    }
    std::free(displays);
    return edid;
  }
  return {};
}

}  // namespace

std::vector<Bytes> AdlReadEdids(const std::vector<AnsiString>& gdiDeviceNames) {
  // Sized up front so that every early return still gives one empty entry per name.
  std::vector<Bytes> result(gdiDeviceNames.size());
  AdlState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  if (!Load(s)) return result;
  // The context outlives a call, so later calls refresh it first; a failed refresh is ignored and
  // the read goes on.
  if (s.usedBefore) s.refresh(s.context);
  s.usedBefore = true;

  int32_t count = 0;
  if (s.numberOfAdapters(s.context, &count) != 0 || count <= 0) return result;
  // Keeps the byte count passed below within int32_t: at 1572 bytes an entry, at most 1366083
  // adapters.
  if (count > INT32_MAX / static_cast<int32_t>(sizeof(AdlAdapterInfo))) return result;
  std::vector<AdlAdapterInfo> adapters(static_cast<size_t>(count));
  if (s.adapterInfo(s.context, adapters.data(), count * static_cast<int32_t>(sizeof(AdlAdapterInfo))) != 0)
    return result;
  for (size_t i = 0; i < gdiDeviceNames.size(); ++i) result[i] = ReadOne(s, adapters, gdiDeviceNames[i]);
  return result;
}

void ResetAdlForTesting() {
  AdlState& s = State();
  std::lock_guard<std::mutex> lock(s.mu);
  // The library is unloaded; its context goes with it.
  s.attempted = s.usedBefore = false;
  s.context = nullptr;
  s.refresh = nullptr;
  s.numberOfAdapters = nullptr;
  s.adapterInfo = nullptr;
  s.displayInfo = nullptr;
  s.edidData = nullptr;
  s.library.reset();
}

}  // namespace orl
