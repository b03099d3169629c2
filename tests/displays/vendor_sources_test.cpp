// The NVIDIA and AMD EDID sources and the full-EDID worker, against in-process
// stand-ins of the vendor libraries (the same ones the fake DLLs of the Windows
// build are made of).
#include <gtest/gtest.h>

#include "displays/full_edid.h"
#include "displays/vendors/adl.h"
#include "displays/vendors/nvapi.h"
#include "tests/displays/fake_display_env.h"
#include "tests/fakes/dll/fake_adl.h"
#include "tests/fakes/dll/fake_nvapi.h"

namespace orl {
namespace {

using namespace orltest;

// Runs the NVIDIA and AMD EDID readers, and FetchFullEdid on top of them, against function tables
// that a fake environment hands out as libraries. The fakes keep their knobs and call counters in
// static State() objects, which the tests change before a call and inspect after it. The readers
// keep state between calls too, so the fixture resets both sides around each test. Successful
// reads are compared with the 256-byte EDID built here.
Bytes VendorEdid() {
  uint8_t edid[fakevendor::kEdidSize];
  fakevendor::FillEdid(edid);
  return Bytes(reinterpret_cast<const char*>(edid), sizeof edid);
}

// One symbol is enough: the other NVAPI functions are obtained by passing numeric IDs to this
// entry point.
std::map<std::string, void*> NvapiSymbols() {
  return {{"nvapi_QueryInterface", reinterpret_cast<void*>(&fakenvapi::QueryInterface)}};
}

// The loop first gives every required name a failing stub, then the EDID functions replace theirs.
// In the reverse order the stubs would overwrite the working entries.
std::map<std::string, void*> AdlSymbols() {
  std::map<std::string, void*> s;
  for (const char* name : kAdlRequiredFunctions) s[name] = reinterpret_cast<void*>(&fakeadl::Unsupported);
  s["ADL2_Main_Control_Create"] = reinterpret_cast<void*>(&fakeadl::MainControlCreate);
  s["ADL2_Main_Control_Refresh"] = reinterpret_cast<void*>(&fakeadl::MainControlRefresh);
  s["ADL2_Main_Control_Destroy"] = reinterpret_cast<void*>(&fakeadl::MainControlDestroy);
  s["ADL2_Adapter_NumberOfAdapters_Get"] = reinterpret_cast<void*>(&fakeadl::NumberOfAdapters);
  s["ADL2_Adapter_AdapterInfo_Get"] = reinterpret_cast<void*>(&fakeadl::AdapterInfo);
  s["ADL2_Display_DisplayInfo_Get"] = reinterpret_cast<void*>(&fakeadl::DisplayInfo);
  s["ADL2_Display_EdidData_Get"] = reinterpret_cast<void*>(&fakeadl::EdidData);
  return s;
}

class VendorSourceTest : public ::testing::Test {
 protected:
  // Tests also call this in the middle of a loop to get fresh readers, knobs and symbol tables. It
  // leaves monitors and other settings of env_ as they are.
  void SetUp() override {
    ResetNvapiForTesting();
    ResetAdlForTesting();
    fakenvapi::State() = fakenvapi::Knobs();
    fakeadl::State() = fakeadl::Knobs();
    env_.libraries[u"nvapi64.dll"] = NvapiSymbols();
    env_.libraries[u"atiadlxx.dll"] = AdlSymbols();
  }
  // Runs before env_ is destroyed, so the readers don't carry functions looked up through it into
  // the next test.
  void TearDown() override {
    ResetNvapiForTesting();
    ResetAdlForTesting();
  }

  FakeDisplayEnv env_;
  ScopedEnv scoped_{&env_};
};

TEST_F(VendorSourceTest, NvapiReadsTheWholeEdid) {
  EXPECT_EQ(NvapiReadEdid("\\\\.\\DISPLAY2"), VendorEdid());
  EXPECT_STREQ(fakenvapi::State().lastName, "\\\\.\\DISPLAY2");
  // The first call passes a null buffer to learn the size, the second fetches the data.
  EXPECT_EQ(fakenvapi::State().edidCalls, 2);
  // The functions are looked up once and kept.
  const int queries = fakenvapi::State().queries;
  EXPECT_EQ(NvapiReadEdid("\\\\.\\DISPLAY2"), VendorEdid());
  EXPECT_EQ(fakenvapi::State().queries, queries + 1);  // only the initialisation again
}

TEST_F(VendorSourceTest, NvapiFailuresGiveNothing) {
  struct Case {
    const char* what;
    void (*arrange)(FakeDisplayEnv&);
  };
  // Lambdas without captures convert to plain function pointers, which is why the environment
  // comes in as a parameter.
  const Case cases[] = {
      {"no library", [](FakeDisplayEnv& e) { e.libraries.erase(u"nvapi64.dll"); }},
      {"no entry point", [](FakeDisplayEnv& e) { e.libraries[u"nvapi64.dll"].clear(); }},
      {"initialisation fails", [](FakeDisplayEnv&) { fakenvapi::State().initStatus = -1; }},
      {"function missing", [](FakeDisplayEnv&) { fakenvapi::State().withoutEdidFunction = true; }},
      {"display unknown", [](FakeDisplayEnv&) { fakenvapi::State().handleStatus = -6; }},
      {"size zero", [](FakeDisplayEnv&) { fakenvapi::State().reportedSize = 0; }},
      {"size beyond any EDID", [](FakeDisplayEnv&) { fakenvapi::State().reportedSize = 0xFFFFFFF0u; }},
  };
  for (const Case& c : cases) {
    // Undoes the previous row. Otherwise the library erased by the first row would make the later
    // rows return nothing for the wrong reason.
    SetUp();
    c.arrange(env_);
    EXPECT_EQ(NvapiReadEdid("\\\\.\\DISPLAY1"), "") << c.what;
  }
}

TEST_F(VendorSourceTest, NvapiSizeIsClampedToTheBuffer) {
  // The fake copies at most 256 bytes but then reports 100000; trusting that figure would read
  // past the buffer.
  fakenvapi::State().secondSize = 100000;  // more than was allocated
  EXPECT_EQ(NvapiReadEdid("\\\\.\\DISPLAY1"), VendorEdid());
  ResetNvapiForTesting();
  fakenvapi::State().secondSize = 128;  // less than the buffer holds
  EXPECT_EQ(NvapiReadEdid("\\\\.\\DISPLAY1"), VendorEdid().substr(0, 128));
}

TEST_F(VendorSourceTest, AdlReadsOneEdidPerName) {
  // Adapter 0 has index 5. The fake lists display 3 of adapter 6 before display 4 of adapter 5 and
  // serves an EDID only for the pair 5 and 4, so a result proves that the foreign display was
  // skipped. The unmatched second name keeps its place as an empty entry.
  const std::vector<Bytes> edids = AdlReadEdids({"\\\\.\\display1", "\\\\.\\DISPLAY3"});
  ASSERT_EQ(edids.size(), 2u);
  EXPECT_EQ(edids[0], VendorEdid());  // names compared without regard to case
  EXPECT_EQ(edids[1], "");
  EXPECT_EQ(fakeadl::State().refreshes, 0);
  AdlReadEdids({"\\\\.\\DISPLAY1"});
  EXPECT_EQ(fakeadl::State().refreshes, 1);  // every later use refreshes first
  EXPECT_EQ(fakeadl::State().creates, 1);
}

TEST_F(VendorSourceTest, AdlSizeFromTheDriverIsClamped) {
  struct Case {
    int32_t reported;
    size_t expected;
  };
  // A reported 1000 is cut to the record's 256 data bytes, and -5 counts as 0 instead of turning
  // into a huge unsigned length.
  for (const Case& c : {Case{1000, 256}, Case{-5, 0}, Case{128, 128}, Case{256, 256}}) {
    fakeadl::State().reportedEdidSize = c.reported;
    EXPECT_EQ(AdlReadEdids({"\\\\.\\DISPLAY1"})[0], VendorEdid().substr(0, c.expected)) << c.reported;
  }
}

TEST_F(VendorSourceTest, AdlRejectsWhatIsNoEdid) {
  fakeadl::State().edidAllOnes = true;
  EXPECT_EQ(AdlReadEdids({"\\\\.\\DISPLAY1"})[0], "");
  fakeadl::State().edidAllOnes = false;
  fakeadl::State().displayInfoValue = 0x1;  // connected, not mapped
  EXPECT_EQ(AdlReadEdids({"\\\\.\\DISPLAY1"})[0], "");
  // Restored so that the empty adapter list alone explains the next empty result.
  fakeadl::State().displayInfoValue = 0x3;
  fakeadl::State().adapters = 0;
  EXPECT_EQ(AdlReadEdids({"\\\\.\\DISPLAY1"})[0], "");
}

TEST_F(VendorSourceTest, AdlLoadsOnceAndNeedsTheWholeFunctionSet) {
  // This function plays no part in reading an EDID, yet its absence rejects the whole library
  // before a context is created.
  env_.libraries[u"atiadlxx.dll"].erase("ADL2_Display_Modes_Set");
  EXPECT_EQ(AdlReadEdids({"\\\\.\\DISPLAY1"})[0], "");
  env_.libraries[u"atiadlxx.dll"] = AdlSymbols();
  EXPECT_EQ(AdlReadEdids({"\\\\.\\DISPLAY1"})[0], "");  // a failed load is not tried again
  EXPECT_EQ(fakeadl::State().creates, 0);

  // Forgets the remembered failure, so that loading is attempted again.
  ResetAdlForTesting();
  env_.libraries.erase(u"atiadlxx.dll");
  env_.libraries[u"atiadlxy.dll"] = AdlSymbols();  // the other name
  // Keeps the list to this one attempt, since the order of the two names is checked below.
  env_.librariesOpened.clear();
  EXPECT_EQ(AdlReadEdids({"\\\\.\\DISPLAY1"})[0], VendorEdid());
  EXPECT_EQ(env_.librariesOpened, (std::vector<WideString>{u"atiadlxx.dll", u"atiadlxy.dll"}));
}

TEST_F(VendorSourceTest, FetchFullEdidAsksTheAdaptersVendor) {
  const Bytes base = VendorEdid().substr(0, 128);
  env_.AddMonitor(1, "ORL5A17", base);
  const MonitorHandle monitor = env_.outputs[0].handle;
  struct Case {
    const char16_t* adapter;
    bool full;
  };
  const Case cases[] = {
      {u"PCI\\VEN_10DE&DEV_1B80", true},
      {u"pci\\ven_1002&dev_67df", true},
      {u"PCI\\VEN_8086&DEV_3E92", false},  // no COM here: the Intel source gives nothing
      {u"PCI\\VEN_0000&DEV_0000", false},
  };
  for (const Case& c : cases) {
    // Each vendor starts with unused readers; the monitor added above survives, so its handle
    // stays valid.
    SetUp();
    EXPECT_EQ(FetchFullEdid(monitor, c.adapter, base), c.full ? VendorEdid() : base) << WideToUtf8(c.adapter);
  }
  EXPECT_EQ(EdidVendorOf(u"PCI\\VEN_10DE"), EdidVendor::Nvidia);
  EXPECT_EQ(EdidVendorOf(u"PCI\\VEN_8086"), EdidVendor::Intel);
  EXPECT_EQ(EdidVendorOf(u"PCI\\VEN_1002"), EdidVendor::Amd);
}

TEST_F(VendorSourceTest, FetchFullEdidKeepsWhatItHasOtherwise) {
  const Bytes full = VendorEdid();
  env_.AddMonitor(1, "ORL5A17", full.substr(0, 128));
  const MonitorHandle monitor = env_.outputs[0].handle;
  // Baseline for showing that the 384-byte input below starts no thread.
  const int threads = env_.threadsStarted;
  // Longer than one block: returned as it is, no worker.
  const Bytes longer = full + Bytes(128, '\0');
  EXPECT_EQ(FetchFullEdid(monitor, u"PCI\\VEN_10DE", longer), longer);
  EXPECT_EQ(env_.threadsStarted, threads);
  // An unknown monitor, a vendor that gives nothing, a worker that cannot start.
  EXPECT_EQ(FetchFullEdid(reinterpret_cast<MonitorHandle>(0x999), u"PCI\\VEN_10DE", full.substr(0, 128)),
            full.substr(0, 128));
  fakenvapi::State().initStatus = -1;
  EXPECT_EQ(FetchFullEdid(monitor, u"PCI\\VEN_10DE", full.substr(0, 128)), full.substr(0, 128));
  // Initialisation works again, leaving the refused thread as the condition under test.
  fakenvapi::State().initStatus = 0;
  env_.failThreads = true;
  EXPECT_EQ(FetchFullEdid(monitor, u"PCI\\VEN_10DE", full.substr(0, 128)), full.substr(0, 128));
}

}  // namespace
}  // namespace orl
