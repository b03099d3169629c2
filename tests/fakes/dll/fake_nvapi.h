// A stand-in for NVAPI: nvapi_QueryInterface and the four functions of the EDID path,
// answering with the fake vendor EDID. Knobs let a test make single steps fail.
// Header-only so that the fake nvapi64.dll and in-process tests share it.
#pragma once

#include <cstdint>
#include <cstring>

#include "tests/fakes/dll/fake_vendor_edid.h"

namespace fakenvapi {

struct Knobs {
  int32_t initStatus = 0;
  bool withoutEdidFunction = false;
  int32_t handleStatus = 0;
  uint32_t reportedSize = fakevendor::kEdidSize;  // size the first call reports
  uint32_t secondSize = fakevendor::kEdidSize;    // size the second call reports
  int queries = 0;                                // nvapi_QueryInterface calls
  int edidCalls = 0;
  const char* lastName = nullptr;
  char lastNameCopy[64] = {};
};

inline Knobs& State() {
  static Knobs k;
  return k;
}

inline int32_t Initialize() { return State().initStatus; }

inline int32_t GetAssociatedNvidiaDisplayHandle(const char* name, void** handle) {
  Knobs& k = State();
  std::strncpy(k.lastNameCopy, name ? name : "", sizeof k.lastNameCopy - 1);
  k.lastName = k.lastNameCopy;
  *handle = reinterpret_cast<void*>(0x1000);
  return k.handleStatus;
}

inline int32_t GetDisplayIdFromDisplayHandle(void* handle, uint32_t* id) {
  if (handle != reinterpret_cast<void*>(0x1000)) return -1;
  *id = 0x77;
  return 0;
}

struct EdidRequest {
  uint32_t version;
  uint32_t padding;
  uint8_t* data;
  uint32_t size;
  uint32_t padding2;
};

inline int32_t GetEdidData(uint32_t id, EdidRequest* request, uint32_t* flag) {
  Knobs& k = State();
  ++k.edidCalls;
  if (id != 0x77 || request->version != (24u | (1u << 16)) || !flag) return -1;
  if (!request->data) {
    request->size = k.reportedSize;
    return 0;
  }
  uint8_t edid[fakevendor::kEdidSize];
  fakevendor::FillEdid(edid);
  const uint32_t n = request->size < fakevendor::kEdidSize ? request->size : fakevendor::kEdidSize;
  std::memcpy(request->data, edid, n);
  request->size = k.secondSize;
  return 0;
}

inline void* QueryInterface(uint32_t id) {
  Knobs& k = State();
  ++k.queries;
  switch (id) {
    case 0x0150E828: return reinterpret_cast<void*>(&Initialize);
    case 0x35C29134: return reinterpret_cast<void*>(&GetAssociatedNvidiaDisplayHandle);
    case 0x4575DD94: return reinterpret_cast<void*>(&GetDisplayIdFromDisplayHandle);
    case 0x436CED76: return k.withoutEdidFunction ? nullptr : reinterpret_cast<void*>(&GetEdidData);
    default: return nullptr;
  }
}

}  // namespace fakenvapi
