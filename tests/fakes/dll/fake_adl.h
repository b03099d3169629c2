// A stand-in for the AMD Display Library: the ADL2 functions of the EDID path over one
// adapter "\\.\DISPLAY1" with one connected, mapped display, answering with the fake
// vendor EDID; every other required function exists and fails. Knobs let a test
// change single answers. Header-only so that the fake atiadlxx.dll and in-process
// tests share it.
#pragma once

#include <cstdint>
#include <cstring>

#include "tests/fakes/dll/fake_vendor_edid.h"

namespace fakeadl {

using Alloc = void* (*)(int32_t);

struct Knobs {
  int32_t adapters = 1;
  const char* displayName = "\\\\.\\DISPLAY1";
  int32_t displayInfoValue = 0x3;  // connected and mapped
  int32_t reportedEdidSize = 256;
  bool edidAllOnes = false;
  int creates = 0, refreshes = 0, edidCalls = 0;
  Alloc alloc = nullptr;
  void* context = reinterpret_cast<void*>(0xADC);
};

inline Knobs& State() {
  static Knobs k;
  return k;
}

inline int32_t MainControlCreate(Alloc alloc, int32_t connected, void** context) {
  Knobs& k = State();
  ++k.creates;
  if (!alloc || connected != 1) return -1;
  k.alloc = alloc;
  *context = k.context;
  return 0;
}
inline int32_t MainControlRefresh(void* context) {
  ++State().refreshes;
  return context == State().context ? 0 : -1;
}
inline int32_t MainControlDestroy(void*) { return 0; }

inline int32_t NumberOfAdapters(void* context, int32_t* count) {
  if (context != State().context) return -1;
  *count = State().adapters;
  return 0;
}

// Adapter information records are 1572 bytes: index at 4, display name at 536.
inline int32_t AdapterInfo(void* context, void* info, int32_t bytes) {
  Knobs& k = State();
  if (context != k.context || bytes != k.adapters * 1572) return -1;
  std::memset(info, 0, static_cast<size_t>(bytes));
  for (int32_t i = 0; i < k.adapters; ++i) {
    char* record = static_cast<char*>(info) + i * 1572;
    const int32_t size = 1572, index = i + 5;
    std::memcpy(record, &size, 4);
    std::memcpy(record + 4, &index, 4);
    std::strncpy(record + 536, i == 0 ? k.displayName : "\\\\.\\DISPLAY9", 255);
  }
  return 0;
}

// Display information records are 552 bytes: logical index at 0, logical adapter
// index at 8, info value at 548. The block comes from the caller's allocator.
inline int32_t DisplayInfo(void* context, int32_t adapter, int32_t* count, void** info, int32_t) {
  Knobs& k = State();
  if (context != k.context || !k.alloc) return -1;
  char* records = static_cast<char*>(k.alloc(2 * 552));
  if (!records) return -1;
  const int32_t a = adapter, other = adapter + 1, logical0 = 3, logical1 = 4;
  std::memcpy(records, &logical0, 4);
  std::memcpy(records + 8, &other, 4);  // a display of another adapter comes first
  std::memcpy(records + 548, &k.displayInfoValue, 4);
  std::memcpy(records + 552, &logical1, 4);
  std::memcpy(records + 552 + 8, &a, 4);
  std::memcpy(records + 552 + 548, &k.displayInfoValue, 4);
  *count = 2;
  *info = records;
  return 0;
}

// The EDID request record is 288 bytes: size at 0, EDID size at 8, block index at 12,
// 256 data bytes at 16.
inline int32_t EdidData(void* context, int32_t adapter, int32_t display, void* request) {
  Knobs& k = State();
  ++k.edidCalls;
  char* r = static_cast<char*>(request);
  int32_t size = 0, block = -1;
  std::memcpy(&size, r, 4);
  std::memcpy(&block, r + 12, 4);
  if (context != k.context || adapter != 5 || display != 4 || size != 288 || block != 0) return -1;
  uint8_t edid[fakevendor::kEdidSize];
  fakevendor::FillEdid(edid);
  if (k.edidAllOnes) std::memset(edid, 0xFF, sizeof edid);
  std::memcpy(r + 16, edid, 256);
  std::memcpy(r + 8, &k.reportedEdidSize, 4);
  return 0;
}

inline int32_t Unsupported() { return -8; }

}  // namespace fakeadl
