// The NVIDIA source of full EDIDs: NVAPI ("nvapi64.dll"), reached through its one
// export "nvapi_QueryInterface", which hands out functions by 32-bit interface id.
//
// The library is loaded on first use and kept for the life of the process, with a
// cache of the functions looked up (a missing one is cached as missing). That state is
// process-wide and guarded by its own lock, so two settings handles may load at once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/text_types.h"

namespace orl {

// The EDID request of DISP_GetEdidData: record size and version 1 in `version`, the
// caller's buffer and its size; the driver fills in the size it needs.
struct NvEdidRequest {
  uint32_t version;
  uint32_t padding;
  uint8_t* edidData;
  uint32_t edidSize;
  uint32_t padding2;
};
static_assert(sizeof(void*) == 8, "the vendor records are those of 64-bit Windows");
static_assert(sizeof(NvEdidRequest) == 24 && offsetof(NvEdidRequest, edidData) == 8 &&
              offsetof(NvEdidRequest, edidSize) == 16, "NVAPI EDID request layout");

inline constexpr uint32_t kNvEdidRequestVersion = sizeof(NvEdidRequest) | (1u << 16);

// Interface ids of the functions the EDID path uses.
inline constexpr uint32_t kNvInitialize = 0x0150E828;
inline constexpr uint32_t kNvGetAssociatedNvidiaDisplayHandle = 0x35C29134;
inline constexpr uint32_t kNvGetDisplayIdFromDisplayHandle = 0x4575DD94;
inline constexpr uint32_t kNvGetEdidData = 0x436CED76;

// Signatures of the export and the functions (all return an NVAPI status, 0 for OK).
using NvQueryInterfaceFn = void* (*)(uint32_t id);
using NvInitializeFn = int32_t (*)();
using NvGetAssociatedNvidiaDisplayHandleFn = int32_t (*)(const char* gdiName, void** displayHandle);
using NvGetDisplayIdFromDisplayHandleFn = int32_t (*)(void* displayHandle, uint32_t* displayId);
using NvGetEdidDataFn = int32_t (*)(uint32_t displayId, NvEdidRequest* request, uint32_t* flag);

// The full EDID of the monitor on a GDI output ("\\.\DISPLAY1") as NVAPI reports it;
// empty when NVAPI is missing, fails, or reports a size beyond any EDID (256 blocks).
Bytes NvapiReadEdid(const AnsiString& gdiDeviceName);

// Forgets the loaded library and the function cache (tests only).
void ResetNvapiForTesting();

}  // namespace orl
