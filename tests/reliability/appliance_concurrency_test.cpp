// Eight threads on one handle of the appliance edition: the signal re-check (whose first
// run starts the geometry-cache housekeeping thread), profile activation, profiles and
// pages created and removed, listings, writers through the appliance resolution order,
// and export with import, all at once.
//
// As on the renderer's tree, the result must be one a serial order could give: each
// thread sees its own changes, the signal profile chosen by the last re-check supplies
// its value, every call that changed something raised the revision by exactly one, the
// stored copies end as the last save, and the housekeeping thread starts once.
#include <gtest/gtest.h>

#include <array>

#include "platform/env_wrapper.h"
#include "settings/appliance_mode.h"
#include "tests/reliability/reliability_support.h"

namespace orl::reliability {
namespace {

using orltest::ExportBlob;
using orltest::Handle;
using orltest::ReadFileBytes;
using orltest::ReadRegistryValue;
using orltest::Revision;
using orltest::RevisionOf;

constexpr int kThreads = 8;
constexpr char kShadow[] = "hdrShadowRecovery";
const char* const kWriters[] = {"config\\calibration\\displayBrightness", "config\\calibration\\displayContrast"};

// The housekeeping thread sleeps 20 s before it deletes; here it goes at once, in a
// geometry cache folder of the test's own. Lives for the rest of the process, as the
// thread may outlast the test.
class HousekeepingEnv : public EnvWrapper {
 public:
  WideString moduleFolder;
  std::atomic<int> threads{0};
  WideString ModuleFolder() override { return moduleFolder; }
  void SleepMillis(uint32_t) override {}
  std::unique_ptr<ThreadHandle> StartThread(std::function<void()> fn, bool holdsModule) override {
    ++threads;
    return EnvWrapper::StartThread(std::move(fn), holdsModule);
  }
};

int32_t GetInt(orlHandle h, const std::string& path) {
  int32_t v = -1000;
  return orlSettings_GetInteger(h, T(path).c_str(), &v) ? v : -1000;
}

class ApplianceConcurrencyTest : public orltest::StoreTest {
 protected:
  void SetUp() override {
    SetApplianceModeForTesting(true);
    StoreTest::SetUp();
  }
  void TearDown() override {
    StoreTest::TearDown();
    SetApplianceModeForTesting(false);
  }
};

TEST_F(ApplianceConcurrencyTest, EightThreadsOnOneApplianceHandleBehaveLikeSomeSerialOrder) {
  const int calls = ScaledCount("ORL_RELIABILITY_CALLS", 60);
  static HousekeepingEnv* env = new HousekeepingEnv;
  env->moduleFolder = (dir_.path() / "module").u16string();
  std::filesystem::create_directories(dir_.path() / "module" / "geometry cache");
  orltest::WriteFileBytes(dir_.path() / "module" / "geometry cache" / "stale-v2.geometry", "x");
  ScopedEnv scoped(env);

  Handle h(SettingsFileText());
  ASSERT_TRUE(h.get());
  // Two signal profiles that supply the shadow value, a category for the activating
  // thread and one for the thread that creates and deletes profiles and pages.
  ASSERT_TRUE(orlSettings_AddPageToTarnProfile(h, "resProfiles_SD", "hdrSettings"));
  ASSERT_TRUE(orlSettings_SetInteger(h, T("profiles\\resProfiles\\resProfiles_SD\\hdrSettings\\hdrShadowRecovery").c_str(), 5));
  ASSERT_TRUE(orlSettings_AddPageToTarnProfile(h, "resProfiles_1080", "hdrSettings"));
  ASSERT_TRUE(orlSettings_SetInteger(h, T("profiles\\resProfiles\\resProfiles_1080\\hdrSettings\\hdrShadowRecovery").c_str(), 3));
  const int32_t switching = orlSettings_CreateTarnProfileGroup(h, T("switching").c_str());
  ASSERT_GT(switching, 0);
  const std::string switchingId = "customProfileGroup" + std::to_string(switching);
  ASSERT_EQ(orlSettings_CreateTarnProfile(h, switchingId.c_str(), T("second").c_str()), 2);
  const int32_t churn = orlSettings_CreateTarnProfileGroup(h, T("churn").c_str());
  ASSERT_GT(churn, 0);
  const std::string churnId = "customProfileGroup" + std::to_string(churn);
  double numbers[2] = {720, 576};
  orlSettings_SetProfileRuleInfos(h, "uncroppedsrcwidth|uncroppedsrcheight", nullptr, nullptr, numbers, nullptr,
                                  nullptr);
  orlSettings_RecheckProfiles(h);
  ASSERT_EQ(GetInt(h, kShadow), 5);
  orlSettings_ClearTemporaryProfiles(h);  // the temporary profile's own four values
  const int64_t initial = Revision(h);

  std::atomic<int> raises{0};
  std::array<std::atomic<int>, kThreads> faults{};
  auto check = [&](int t, bool ok) {
    if (!ok) ++faults[t];
  };
  auto raised = [&](int t, bool ok) {
    check(t, ok);
    if (ok) ++raises;
  };

  RunThreads(kThreads, [&](int t) {
    for (int i = 0; i < calls; ++i) {
      switch (t) {
        case 0: {  // the only thread that re-checks, with arrays of its own
          const bool hd = i % 2 == 0;
          numbers[0] = hd ? 1920 : 720;
          numbers[1] = hd ? 1080 : 576;
          orlSettings_RecheckProfiles(h);
          ++raises;  // the classification changes every time
          check(t, GetInt(h, kShadow) == (hd ? 3 : 5));
          break;
        }
        case 1: {
          const std::string profile = switchingId + "_profile" + std::to_string(1 + i % 2);
          raised(t, orlSettings_ActivateTarnProfile(h, profile.c_str()) != 0);
          check(t, orlSettings_IsActiveTarnProfile(h, profile.c_str()) != 0);
          break;
        }
        case 2:
        case 3: {
          const int32_t v = (i % 200) - 100;
          raised(t, orlSettings_SetInteger(h, T(kWriters[t - 2]).c_str(), v) != 0);
          check(t, GetInt(h, kWriters[t - 2]) == v);
          break;
        }
        case 4: {
          for (int32_t mode = 0; mode < 4; ++mode) {
            orlChar* list = orlSettings_EnumTarnPageProfiles(h, "hdrSettings", mode);
            check(t, mode == 0 || list != nullptr);
            LocalFree(list);
          }
          check(t, orlSettings_IsTarnValueProfiled(h, kShadow) != 0);
          check(t, orlSettings_IsInheritTarnSetting(h, "resProfiles_SD", "hdrSettings", kShadow) == 0);
          break;
        }
        case 5: {
          const int32_t n = orlSettings_CreateTarnProfile(h, churnId.c_str(), T("churn").c_str());
          raised(t, n > 0);
          const std::string id = churnId + "_profile" + std::to_string(n);
          raised(t, orlSettings_AddPageToTarnProfile(h, id.c_str(), "calibration") != 0);
          raised(t, orlSettings_DeletePageFromTarnProfile(h, id.c_str(), "calibration") != 0);
          raised(t, orlSettings_DeleteTarnProfile(h, id.c_str()) != 0);
          break;
        }
        case 6: {
          const Bytes blob = ExportBlob(h);
          Handle copy;
          check(t, orlSettings_Import(copy, blob.data(), static_cast<int32_t>(blob.size())) != 0);
          check(t, orlSettings_PathExists(copy, T("profiles\\resProfiles").c_str()) != 0);
          break;
        }
        default: {
          int64_t r = -1;
          check(t, orlSettings_GetRevision(h, &r) != 0 && r >= initial);
          check(t, orlSettings_ClearTemporaryProfiles(h) == 0);  // nothing temporary was stored
          break;
        }
      }
    }
  });

  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[t].load(), 0) << "thread " << t;
  EXPECT_EQ(Revision(h), initial + raises.load());
  std::printf("[ figures ] appliance handle: %d threads x %d rounds, %d revisions raised by them\n", kThreads,
              calls, raises.load());
  EXPECT_EQ(env->threads.load(), 1) << "one housekeeping thread per process";
  // It has removed the file nothing refers to (bounded wait: it runs on its own).
  const auto stale = dir_.path() / "module" / "geometry cache" / "stale-v2.geometry";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::filesystem::exists(stale) && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_FALSE(std::filesystem::exists(stale));
  Bytes stored, registry;
  ASSERT_TRUE(ReadFileBytes(SettingsFile(), &stored));
  ASSERT_TRUE(ReadRegistryValue(u"Settings", &registry));
  EXPECT_EQ(stored, registry);
  Handle reloaded(SettingsFileText());
  EXPECT_EQ(Revision(reloaded), RevisionOf(stored));
  EXPECT_EQ(GetInt(reloaded, kWriters[0]), (calls - 1) % 200 - 100);
  EXPECT_EQ(GetInt(reloaded, kWriters[1]), (calls - 1) % 200 - 100);
}

}  // namespace
}  // namespace orl::reliability
