// The Intel EDID source against a stand-in of the driver's automation object: display
// UIDs by name, through the display list and by EDID, and multi-block EDIDs.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "displays/vendors/intel_cui_sdk.h"
#include "tests/displays/edid_builder.h"
#include "tests/displays/fake_display_env.h"

namespace orl {
namespace {

using namespace orltest;

// Runs IntelReadEdid against an in-process imitation of the driver's COM object. FakeCom hands out
// a FakeCui and names the vtable slots to call; the slots lead to Uid, which maps an output name
// to a display UID, and DeviceData, which fills the display list or one EDID block. Each test puts
// names, list entries and blocks into the FakeCui and compares the bytes that come back. The tests
// go from the direct name lookup to the fallbacks through the list, then to failures and a false
// count.
constexpr int kRootSlot = 3;
constexpr int kOwnSlot = 41;  // anything the type information says

// The automation object: a vtable pointer first, as COM lays objects out.
struct FakeCui {
  void** vtable;
  // Slots that the constructor doesn't set stay null, including slot 0, QueryInterface, so code
  // that calls them crashes.
  void* slots[64] = {};
  // The one reference is the test's own; after balanced use the count is back at 1.
  int refs = 1;
  std::map<WideString, uint32_t> uidByName;
  std::vector<uint32_t> list;  // the display list's UIDs
  // Kept apart from list so that a test can report a count that doesn't fit the entries.
  uint32_t listCount = 0;      // the count the driver reports
  std::map<uint32_t, std::vector<Bytes>> blocks;
  uint32_t exceptionCode = 0;
  int listRequests = 0;
  std::vector<uint32_t> firstRequestFields;

  FakeCui();
};

FakeCui* Self(void* p) { return static_cast<FakeCui*>(p); }

uint32_t AddRef(void* self) { return ++Self(self)->refs; }
// Nothing is deleted at zero, because the fixture holds the object as a member.
uint32_t Release(void* self) { return --Self(self)->refs; }

// An unknown name is no error here: the call succeeds and gives UID 0.
int32_t Uid(void* self, void* name, uint32_t index, uint32_t* uid, uint32_t* exception) {
  FakeCui* f = Self(self);
  const WideString text(static_cast<const char16_t*>(name));
  auto it = f->uidByName.find(text);
  *uid = index == 0 && it != f->uidByName.end() ? it->second : 0;
  *exception = 0;
  return 0;
}

// The request id selects the record type. Size, and for the list also totalSize, must match the
// struct, or the call fails with a negative result as COM errors do.
int32_t DeviceData(void* self, const Guid* request, uint32_t size, void* record, uint32_t* exception) {
  // The exception code is set apart from the return value, so a call can return 0 and still have
  // failed in the driver.
  FakeCui* f = Self(self);
  *exception = f->exceptionCode;
  if (*request == kIntelDisplayListRequest) {
    if (size != sizeof(IntelDisplayList)) return -1;
    auto* list = static_cast<IntelDisplayList*>(record);
    if (list->totalSize != sizeof(IntelDisplayList)) return -1;
    ++f->listRequests;
    f->firstRequestFields.push_back(list->firstRequest);
    // The count is passed on unchecked, while the loop below stays within the record's entries.
    list->count = f->listCount;
    for (size_t i = 0; i < f->list.size() && i < kIntelMaxDisplays; ++i) list->entries[i].displayUid = f->list[i];
    return 0;
  }
  if (*request == kIntelEdidBlockRequest) {
    if (size != sizeof(IntelEdidRequest)) return -1;
    auto* r = static_cast<IntelEdidRequest*>(record);
    auto it = f->blocks.find(r->displayUid);
    if (it == f->blocks.end() || r->blockIndex >= it->second.size()) return -1;
    // Copies a whole block whatever its stored size, so tests must store at least 128 bytes per
    // block.
    std::memcpy(r->edidData, it->second[r->blockIndex].data(), 128);
    return 0;
  }
  return -1;
}

// The vtable points at this object's own slots, so a copy would still call through the original.
// Slots 0 to 2 belong to IUnknown, which is why the first own method of the root interface sits at
// 3.
FakeCui::FakeCui() : vtable(slots) {
  slots[1] = reinterpret_cast<void*>(&AddRef);
  slots[2] = reinterpret_cast<void*>(&Release);
  slots[kRootSlot] = reinterpret_cast<void*>(&Uid);
  slots[kOwnSlot] = reinterpret_cast<void*>(&DeviceData);
}

class FakeCom final : public ComAutomation {
 public:
  explicit FakeCom(FakeCui* object) : object_(object) {}
  bool typeInfo = true;
  bool available = true;

  bool Initialize() override { return true; }
  void Uninitialize() override {}
  void* ActiveOrNewObject(const void* clsid, const void* iid) override {
    if (!available || !(*static_cast<const Guid*>(clsid) == kIntelCuiClass) ||
        !(*static_cast<const Guid*>(iid) == kICUIExternal8))
      return nullptr;
    // The caller receives a reference of its own and has to release it; the tests check this
    // through refs.
    ++object_->refs;
    return object_;
  }
  void* AllocString(const WideString& text) override {
    // Each string has its own allocation, so its address stays valid when the vector grows. All
    // are kept until the FakeCom goes, which lets FreeString do nothing.
    strings_.push_back(std::make_unique<WideString>(text));
    return strings_.back()->data();
  }
  void FreeString(void*) override {}
  bool InterfaceSlots(const void* iid, int* rootFirst, int* ownFirst) override {
    if (!typeInfo || !(*static_cast<const Guid*>(iid) == kICUIExternal8)) return false;
    *rootFirst = kRootSlot;
    *ownFirst = kOwnSlot;
    return true;
  }

 private:
  FakeCui* object_;
  std::vector<std::unique_ptr<WideString>> strings_;
};

Bytes Base(uint32_t serial, uint8_t extensions) {
  BaseFields f;
  f.serial = serial;
  f.extensions = extensions;
  return BaseBlock(f);
}

class IntelSourceTest : public ::testing::Test {
 protected:
  // The order matters: com_ takes the address of cui_, and scoped_ is destroyed before the env it
  // refers to.
  FakeCui cui_;
  FakeCom com_{&cui_};
  FakeDisplayEnv env_;
  ScopedEnv scoped_{&env_};

  void SetUp() override { env_.com = &com_; }
  Bytes Read(const char16_t* name) { return IntelReadEdid(name); }
};

TEST_F(IntelSourceTest, ReadsBlocksWhileTheLastOneAnnouncesMore) {
  cui_.uidByName[u"\\\\.\\DISPLAY1"] = 7;
  const Bytes base = Base(1, 1), cta = CtaBlock({HdrStaticMetadata(true)});
  cui_.blocks[7] = {base, cta, Bytes(128, 'x')};
  // The base block announces one extension and the CTA block none, so the third stored block is
  // left out.
  EXPECT_EQ(Read(u"\\\\.\\DISPLAY1"), base + cta);  // the CTA block's byte 126 is 0
  // The name already gave UID 7, so the list wasn't needed.
  EXPECT_EQ(cui_.listRequests, 0);
  EXPECT_EQ(cui_.refs, 1);  // the object was released again

  Bytes chained = cta;
  chained[126] = 2;
  cui_.blocks[7] = {base, chained};  // block 2 does not exist: stop there
  EXPECT_EQ(Read(u"\\\\.\\DISPLAY1"), base + chained);
}

TEST_F(IntelSourceTest, SingleDisplayOfTheList) {
  cui_.list = {9};
  cui_.listCount = 1;
  cui_.blocks[9] = {Base(2, 0)};
  EXPECT_EQ(Read(u"\\\\.\\DISPLAY1"), Base(2, 0));
  // Two list requests are expected, the first with the field at 1 and the next with 0.
  EXPECT_EQ(cui_.firstRequestFields, (std::vector<uint32_t>{1, 0}));
}

TEST_F(IntelSourceTest, TheOtherOutputsOfTheCardClaimTheirDisplays) {
  // No registry EDID is stored, so the display can't be found by comparing EDIDs. Outputs 2 and 3
  // own UIDs 20 and 30 by name, which leaves 10 for output 1.
  env_.AddMonitor(1, "DEL413C", {}, u"PCI\\VEN_8086&DEV_3E92");
  env_.AddMonitor(2, "DEL413C", {}, u"PCI\\VEN_8086&DEV_3E92");
  env_.AddMonitor(3, "DEL413C", {}, u"PCI\\VEN_8086&DEV_3E92");
  cui_.uidByName[u"\\\\.\\DISPLAY2"] = 20;
  cui_.uidByName[u"\\\\.\\DISPLAY3"] = 30;
  cui_.list = {20, 10, 30};
  cui_.listCount = 3;
  cui_.blocks[10] = {Base(10, 0)};
  EXPECT_EQ(Read(u"\\\\.\\DISPLAY1"), Base(10, 0));
}

TEST_F(IntelSourceTest, OtherwiseTheRegistryEdidPicksTheDisplay) {
  env_.AddMonitor(1, "DEL413C", Base(11, 1));
  // No name is known and three displays are listed, so the base block must decide: serial 11
  // matches UID 11, whose two blocks are then returned.
  cui_.list = {10, 11, 12};
  cui_.listCount = 3;
  cui_.blocks[10] = {Base(10, 0)};
  cui_.blocks[11] = {Base(11, 1), CtaBlock({})};
  cui_.blocks[12] = {Base(12, 0)};
  EXPECT_EQ(Read(u"\\\\.\\DISPLAY1"), Base(11, 1) + CtaBlock({}));
}

TEST_F(IntelSourceTest, FailuresGiveNothing) {
  cui_.list = {9};
  cui_.listCount = 1;
  cui_.blocks[9] = {Base(2, 0)};
  cui_.exceptionCode = 5;  // the driver raised an exception
  EXPECT_EQ(Read(u"\\\\.\\DISPLAY1"), "");
  cui_.exceptionCode = 0;
  com_.typeInfo = false;  // slots unknown: the object is not even asked for
  EXPECT_EQ(Read(u"\\\\.\\DISPLAY1"), "");
  EXPECT_EQ(cui_.refs, 1);
  com_.typeInfo = true;
  com_.available = false;
  EXPECT_EQ(Read(u"\\\\.\\DISPLAY1"), "");
  env_.com = nullptr;
  EXPECT_EQ(Read(u"\\\\.\\DISPLAY1"), "");
}

TEST_F(IntelSourceTest, ListCountBeyondTheRecordIsCut) {
  env_.AddMonitor(1, "DEL413C", Base(11, 0));
  cui_.list.assign(100, 0);
  // The single match sits in the last of 100 entries, so the search must get that far although the
  // reported count is 5000.
  cui_.list[99] = 11;
  cui_.listCount = 5000;
  cui_.blocks[11] = {Base(11, 0)};
  EXPECT_EQ(Read(u"\\\\.\\DISPLAY1"), Base(11, 0));
  // No display matches: the search ends with the record (AddressSanitizer sees the rest).
  cui_.list[99] = 12;
  EXPECT_EQ(Read(u"\\\\.\\DISPLAY1"), "");
}

}  // namespace
}  // namespace orl
