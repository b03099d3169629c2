/*
 * Reads a monitor's EDID from the Intel driver's COM object, whose methods are called through
 * vtable slots taken from type information. Create finds the slots and the object,
 * ResolveDisplayUid turns a GDI name into the driver's display uid, and ReadEdid joins the blocks
 * fetched for that uid. A call into the object counts as successful only when both its status and
 * its exception word are zero. A uid of 0 means that no display was found.
 */
#include "displays/vendors/intel_cui_sdk.h"

#include <cstring>
#include <vector>

#include "displays/edid.h"
#include "displays/monitor_identity.h"
#include "settings/name_match.h"

namespace orl {

namespace {

constexpr uint32_t kAttachedToDesktop = 0x1;
constexpr uint32_t kAdapterEnumLimit = 1000;
// The base block plus 255 extensions, the most that a one-byte extension count can express.
constexpr uint32_t kMaxEdidBlocks = 256;
// Generous bounds for slots read from type information.
constexpr int kMaxSlot = 4096;

using ReleaseFn = uint32_t (*)(void* self);

}  // namespace

std::unique_ptr<IntelCuiSdk> IntelCuiSdk::Create(ComAutomation* com) {
  if (!com) return nullptr;
  int rootFirst = 0, ownFirst = 0;
  // Without type information the slots are unknown, and calling a guessed slot of a
  // driver's object could do anything: no object then.
  if (!com->InterfaceSlots(&kICUIExternal8, &rootFirst, &ownFirst)) return nullptr;
  // Slots 0 to 2 of a COM vtable belong to IUnknown, so an interface's own methods start at 3 or
  // later. The derived interface's slots must follow those of its root: 3 and 3 are refused.
  if (rootFirst < 3 || ownFirst <= rootFirst || ownFirst > kMaxSlot) return nullptr;
  void* object = com->ActiveOrNewObject(&kIntelCuiClass, &kICUIExternal8);
  if (!object) return nullptr;
  return std::make_unique<IntelCuiSdk>(com, object, rootFirst, ownFirst);
}

// Takes over the reference to object that Create obtained; the destructor gives it back. The
// ComAutomation pointer is only borrowed and must outlive this object.
IntelCuiSdk::IntelCuiSdk(ComAutomation* com, void* object, int rootFirstSlot, int ownFirstSlot)
    : com_(com), object_(object), rootFirstSlot_(rootFirstSlot), ownFirstSlot_(ownFirstSlot) {}

IntelCuiSdk::~IntelCuiSdk() {
  // Slot 2 is Release in every COM vtable.
  if (object_) reinterpret_cast<ReleaseFn>(Vtable()[2])(object_);
}

uint32_t IntelCuiSdk::DisplayUid(const WideString& gdiDeviceName) {
  void* name = com_->AllocString(gdiDeviceName);
  if (!name) return 0;
  uint32_t uid = 0, exception = 0;
  const int32_t status = reinterpret_cast<IntelUidFn>(Vtable()[rootFirstSlot_])(object_, name, 0, &uid, &exception);
  // Freed before the status is looked at, so that a failed call does not leak the string.
  com_->FreeString(name);
  return status == 0 && exception == 0 ? uid : 0;
}

// The record carries the question in and the answer out, so callers fill its input fields first
// and read it only after a true result.
bool IntelCuiSdk::Request(const Guid& request, void* record, uint32_t size) {
  uint32_t exception = 0;
  const Guid copy = request;
  const int32_t status = reinterpret_cast<IntelDeviceDataFn>(Vtable()[ownFirstSlot_])(object_, &copy, size, record, &exception);
  return status == 0 && exception == 0;
}

bool IntelCuiSdk::EdidBlock(uint32_t displayUid, uint32_t block, Bytes* out) {
  IntelEdidRequest request{};
  request.displayUid = displayUid;
  request.blockIndex = block;
  if (!Request(kIntelEdidBlockRequest, &request, sizeof request)) return false;
  out->assign(reinterpret_cast<const char*>(request.edidData), kEdidBlockSize);
  return true;
}

// Tries three ways in turn: asking the driver by name, ruling out the displays of the other
// outputs, and comparing EDIDs. Each later step runs only when the earlier ones gave no answer.
uint32_t IntelCuiSdk::ResolveDisplayUid(const WideString& gdiDeviceName) {
  if (uint32_t uid = DisplayUid(gdiDeviceName)) return uid;

  auto list = std::make_unique<IntelDisplayList>();
  std::memset(list.get(), 0, sizeof *list);
  list->totalSize = sizeof *list;
  list->firstRequest = 1;
  if (!Request(kIntelDisplayListRequest, list.get(), sizeof *list)) return 0;
  // The same record is sent a second time with firstRequest cleared; the count and entries used
  // below are those it holds after this call.
  list->firstRequest = 0;
  if (!Request(kIntelDisplayListRequest, list.get(), sizeof *list)) return 0;
  // The driver's count is trusted only as far as the record reaches.
  const size_t count = list->count < kIntelMaxDisplays ? list->count : kIntelMaxDisplays;
  if (count == 0) return 0;
  if (count == 1) return list->entries[0].displayUid;

  // The other outputs of the same graphics card name their own displays; if that
  // leaves exactly one display of the list, it is this one.
  Env* env = Env::Current();
  std::vector<DisplayDevice> adapters;
  WideString gpu;
  bool own = false;
  DisplayDevice d;
  for (uint32_t i = 0; i < kAdapterEnumLimit && env->EnumDisplayDevice(WideString(), i, false, &d); ++i) {
    if (!(d.stateFlags & kAttachedToDesktop)) continue;
    if (!own && SameName(d.deviceName, gdiDeviceName)) {
      gpu = d.deviceId;
      own = true;
    }
    adapters.push_back(d);
  }
  if (own) {
    std::vector<uint32_t> claimed;
    for (const DisplayDevice& a : adapters) {
      if (a.deviceId != gpu || SameName(a.deviceName, gdiDeviceName)) continue;
      if (uint32_t uid = DisplayUid(a.deviceName)) claimed.push_back(uid);
    }
    // With three displays listed, exactly two claims are needed. Claims 7 and 9 against the list
    // 7, 8, 9 leave 8; if both outputs claimed 7, two displays would remain and the EDID
    // comparison below would decide.
    if (claimed.size() + 1 == count) {
      uint32_t left = 0;
      size_t unclaimed = 0;
      for (size_t i = 0; i < count; ++i) {
        const uint32_t uid = list->entries[i].displayUid;
        bool taken = false;
        for (uint32_t c : claimed) taken = taken || c == uid;
        if (!taken) {
          ++unclaimed;
          left = uid;
        }
      }
      if (unclaimed == 1) return left;
    }
  }

  // Last resort: the display whose EDID base block is the one in the registry.
  MonitorIdentity identity;
  // The result is ignored because only the EDID matters here, and the size test covers the case
  // that none was read.
  IdentifyDisplayOutput(gdiDeviceName, &identity);
  if (identity.edid.size() < kEdidBlockSize) return 0;
  // Only the first 128 bytes are compared, since the registry may hold extension blocks as well.
  const Bytes wanted = identity.edid.substr(0, kEdidBlockSize);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t uid = list->entries[i].displayUid;
    Bytes block;
    if (uid != 0 && EdidBlock(uid, 0, &block) && block == wanted) return uid;
  }
  return 0;
}

Bytes IntelCuiSdk::ReadEdid(const WideString& gdiDeviceName) {
  const uint32_t uid = ResolveDisplayUid(gdiDeviceName);
  if (uid == 0) return {};
  Bytes block;
  if (!EdidBlock(uid, 0, &block)) return {};
  Bytes edid = block;
  // Block 0 is already in edid, so reading goes on at 1. A later block that cannot be read ends
  // the loop, and the blocks before it are still returned.
  for (uint32_t next = 1; next < kMaxEdidBlocks; ++next) {
    const uint8_t more = static_cast<uint8_t>(block[kEdidExtensionCountOffset]);
    if (more == 0 || more == 0xFF || !EdidBlock(uid, next, &block)) break;
    edid += block;
  }
  return edid;
}

// The COM object lives only for this one call and is released when sdk goes out of scope.
Bytes IntelReadEdid(const WideString& gdiDeviceName) {
  std::unique_ptr<IntelCuiSdk> sdk = IntelCuiSdk::Create(Env::Current()->Com());
  return sdk ? sdk->ReadEdid(gdiDeviceName) : Bytes();
}

}  // namespace orl
