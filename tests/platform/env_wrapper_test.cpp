// EnvWrapper: replacing single operations, and the Env the engine sees.
#include <gtest/gtest.h>

#include "platform/env_wrapper.h"
#include "tests/platform/platform_test_support.h"

namespace orl {
namespace {

class ManualClockEnv : public EnvWrapper {
 public:
  uint32_t TickCount() override { return ticks; }
  void SleepMillis(uint32_t ms) override { ticks += ms; }
  bool WriteFileAtomic(const WideString&, const Bytes&) override { return false; }
  uint32_t ticks = 0xFFFFFFF0u;
};

TEST(EnvWrapper, ReplacesOnlyWhatItOverrides) {
  test::TempFolder dir;
  ManualClockEnv fake;
  {
    ScopedEnv scoped(&fake);
    Env* env = Env::Current();
    ASSERT_EQ(env, &fake);
    env->SleepMillis(0x20);  // no real wait; the clock wraps as GetTickCount does
    EXPECT_EQ(env->TickCount(), 0x10u);
    EXPECT_FALSE(env->WriteFileAtomic(dir / "f", "x"));
    EXPECT_FALSE(Env::Default()->FileExists(dir / "f"));
    // Everything else reaches the system.
    EXPECT_TRUE(env->IsDirectory(dir.path()));
    EXPECT_EQ(env->HostExecutablePath(), Env::Default()->HostExecutablePath());
  }
  EXPECT_EQ(Env::Current(), Env::Default());
}

class HostNameEnv : public EnvWrapper {
 public:
  WideString HostExecutablePath() override { return path; }
  WideString path;
};

TEST(HostIsAppliance, ComparesTheFileNameWithoutRegardToCase) {
  HostNameEnv fake;
  ScopedEnv scoped(&fake);
  const char16_t sep = Env::Default()->PathSeparator();
  struct Case {
    const char* name;
    bool appliance;
  } cases[] = {{"TarnRender.exe", true}, {"TARNRENDER.EXE", true}, {"tarnrender.exe", true},
               {"TarnRender.exe.bak", false}, {"XTarnRender.exe", false}, {"Orlenta.exe", false},
               {"", false}};
  for (const Case& c : cases) {
    fake.path = WideString(u"folder") + sep + u"TarnRender.exe" + sep + Utf8ToWide(c.name);
    EXPECT_EQ(HostIsAppliance(), c.appliance) << c.name;
  }
  // The bare name counts only where programs carry no suffix.
  fake.path = WideString(u"bin") + sep + u"TarnRender";
  EXPECT_EQ(HostIsAppliance(), sep == u'/');
  // The folder does not count.
  fake.path = WideString(u"TarnRender.exe") + sep + u"Host.exe";
  EXPECT_FALSE(HostIsAppliance());
}

}  // namespace
}  // namespace orl
