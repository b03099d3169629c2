// The Intel source of full EDIDs: the Intel graphics driver's COM automation server,
// interface ICUIExternal8, wrapped as IntelCuiSdk.
//
// The engine calls two operations of that interface: the first operation of the root
// of its chain (ICUIExternal2), which gives the display UID of a GDI device name, and
// the first operation ICUIExternal8 declares itself, which answers a request record
// identified by a GUID. Their vtable slots are taken from the interface's registered
// type information (ComAutomation::InterfaceSlots), never assumed. COM must be
// initialised on the calling thread. An IntelCuiSdk is not safe for concurrent use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/env.h"
#include "settings/guid.h"

namespace orl {

inline constexpr Guid kIntelCuiClass{0x7160A13D, 0x73DA, 0x4CEA, {0x95, 0xB9, 0x37, 0x35, 0x64, 0x78, 0x58, 0x8A}};
inline constexpr Guid kICUIExternal8{0xF932C038, 0x6484, 0x45CA, {0x8F, 0xA1, 0x7C, 0x8C, 0x27, 0x9F, 0x7A, 0xEE}};
inline constexpr Guid kIntelDisplayListRequest{0x21ADA76B, 0xA70E, 0x4D4E, {0x94, 0xE2, 0x4B, 0x8E, 0xE0, 0xCC, 0x32, 0x84}};
inline constexpr Guid kIntelEdidBlockRequest{0x897843AE, 0x998A, 0x4EEC, {0xA2, 0x1E, 0xEA, 0x64, 0x2B, 0x44, 0x90, 0xEC}};
static_assert(sizeof(Guid) == 16, "GUIDs in their Windows memory layout");

inline constexpr size_t kIntelMaxDisplays = 100;

struct IntelDisplayEntry {
  uint32_t displayUid;
  uint8_t rest[64];
};
struct IntelDisplayList {
  uint32_t zero;
  uint32_t firstRequest;  // 1 on the first request, 0 on the second
  uint32_t totalSize;     // 6816
  uint32_t count;
  IntelDisplayEntry entries[kIntelMaxDisplays];
};
static_assert(sizeof(IntelDisplayEntry) == 68 && sizeof(IntelDisplayList) == 6816 &&
              offsetof(IntelDisplayList, count) == 12 && offsetof(IntelDisplayList, entries) == 16,
              "Intel display list layout");

struct IntelEdidRequest {
  uint32_t displayUid;
  uint32_t blockIndex;
  uint32_t reserved;
  uint8_t edidData[256];  // the engine takes the first 128 bytes of each block
};
static_assert(sizeof(IntelEdidRequest) == 268 && offsetof(IntelEdidRequest, edidData) == 12,
              "Intel EDID request layout");

// The two operations as they sit in the vtable (64-bit Windows calling convention; a
// GUID passed by value travels as a pointer to a copy). Results are COM statuses.
using IntelUidFn = int32_t (*)(void* self, void* oleDeviceName, uint32_t index, uint32_t* displayUid,
                               uint32_t* exceptionCode);
using IntelDeviceDataFn = int32_t (*)(void* self, const Guid* request, uint32_t size, void* record,
                                      uint32_t* exceptionCode);

class IntelCuiSdk {
 public:
  // The automation object through com (the running one, else a new instance) with its
  // slots; null when COM, the object or its type information is not there.
  static std::unique_ptr<IntelCuiSdk> Create(ComAutomation* com);
  // Takes over one reference to object, a COM interface pointer.
  IntelCuiSdk(ComAutomation* com, void* object, int rootFirstSlot, int ownFirstSlot);
  ~IntelCuiSdk();
  IntelCuiSdk(const IntelCuiSdk&) = delete;
  IntelCuiSdk& operator=(const IntelCuiSdk&) = delete;

  // The display UID the driver gives the GDI device name; 0 when it gives none.
  uint32_t DisplayUid(const WideString& gdiDeviceName);
  // Sends a request record; true when the status and the exception code are both 0.
  bool Request(const Guid& request, void* record, uint32_t size);
  // The UID of the display behind a GDI device name, asking the display list and
  // comparing EDIDs where the driver does not name it directly; 0 when none.
  uint32_t ResolveDisplayUid(const WideString& gdiDeviceName);
  // 128 bytes of an EDID block; false when the request fails.
  bool EdidBlock(uint32_t displayUid, uint32_t block, Bytes* out);
  // The full EDID: block 0, then further blocks while the last one announces more.
  Bytes ReadEdid(const WideString& gdiDeviceName);

 private:
  void** Vtable() const { return *static_cast<void***>(object_); }

  ComAutomation* com_;
  void* object_;
  int rootFirstSlot_;
  int ownFirstSlot_;
};

// The full EDID of the monitor on a GDI output through the system's COM; empty on
// any failure. COM must be initialised on the calling thread.
Bytes IntelReadEdid(const WideString& gdiDeviceName);

}  // namespace orl
