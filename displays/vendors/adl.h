// The AMD source of full EDIDs: the AMD Display Library ("atiadlxx.dll", else
// "atiadlxy.dll"), through its ADL2 functions with a context of the engine's own.
//
// The library is loaded once per process; a failed load is not tried again. It counts
// as available only when every function of the required set resolves and a context
// was created. The loaded state is process-wide and guarded by its own lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/text_types.h"

namespace orl {

// One adapter as ADL2_Adapter_AdapterInfo_Get reports it (an array of these).
struct AdlAdapterInfo {
  int32_t size;
  int32_t adapterIndex;
  char udid[256];
  int32_t busNumber;
  int32_t deviceNumber;
  int32_t functionNumber;
  int32_t vendorId;
  char adapterName[256];
  char displayName[256];  // the GDI output, "\\.\DISPLAY1"
  int32_t present;
  int32_t exist;
  char driverPath[256];
  char driverPathExt[256];
  char pnpString[256];
  int32_t osDisplayIndex;
};
static_assert(sizeof(AdlAdapterInfo) == 1572 && offsetof(AdlAdapterInfo, adapterIndex) == 4 &&
              offsetof(AdlAdapterInfo, displayName) == 536, "ADL adapter information layout");

// One display as ADL2_Display_DisplayInfo_Get reports it.
struct AdlDisplayInfo {
  int32_t logicalIndex;
  int32_t physicalIndex;
  int32_t logicalAdapterIndex;
  int32_t physicalAdapterIndex;
  int32_t controllerIndex;
  char displayName[256];
  char manufacturerName[256];
  int32_t displayType;
  int32_t outputType;
  int32_t connector;
  int32_t infoMask;
  int32_t infoValue;  // bit 0x1 connected, 0x2 mapped
};
static_assert(sizeof(AdlDisplayInfo) == 552 && offsetof(AdlDisplayInfo, logicalAdapterIndex) == 8 &&
              offsetof(AdlDisplayInfo, infoValue) == 548, "ADL display information layout");

// The EDID request of ADL2_Display_EdidData_Get: one block of at most 256 bytes.
struct AdlEdidRequest {
  int32_t size;      // 288
  int32_t flag;      // 0
  int32_t edidSize;  // filled by the driver
  int32_t blockIndex;
  uint8_t edidData[256];
  int32_t reserved[4];
};
static_assert(sizeof(AdlEdidRequest) == 288 && offsetof(AdlEdidRequest, edidSize) == 8 &&
              offsetof(AdlEdidRequest, edidData) == 16, "ADL EDID request layout");

inline constexpr int32_t kAdlDisplayConnected = 0x1;
inline constexpr int32_t kAdlDisplayMapped = 0x2;

// Signatures of the functions the EDID path calls (0 is ADL's OK status). Blocks the
// library returns were allocated through the callback and are freed by the engine.
using AdlMallocCallback = void* (*)(int32_t size);
using AdlMainControlCreateFn = int32_t (*)(AdlMallocCallback callback, int32_t connectedOnly, void** context);
using AdlMainControlRefreshFn = int32_t (*)(void* context);
using AdlNumberOfAdaptersFn = int32_t (*)(void* context, int32_t* count);
using AdlAdapterInfoFn = int32_t (*)(void* context, AdlAdapterInfo* info, int32_t bytes);
using AdlDisplayInfoFn = int32_t (*)(void* context, int32_t adapterIndex, int32_t* count, AdlDisplayInfo** info,
                                     int32_t forceDetect);
using AdlEdidDataFn = int32_t (*)(void* context, int32_t adapterIndex, int32_t displayIndex, AdlEdidRequest* request);

// The functions that must all be present for the library to count as available.
extern const char* const kAdlRequiredFunctions[25];

// One EDID per GDI output name, in the same order; an entry stays empty when its
// adapter, display or EDID is not found, or the EDID is all 0x00 or all 0xFF.
std::vector<Bytes> AdlReadEdids(const std::vector<AnsiString>& gdiDeviceNames);

// Forgets the load state so that the next use loads again (tests only).
void ResetAdlForTesting();

}  // namespace orl
