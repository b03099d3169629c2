// A renderer profile group across a save and a load: the profiles keep their ids, so
// the remembered lens-memory profile still names the profile whose lens memory is in
// effect.
#include <gtest/gtest.h>

#include "displays/device_folders.h"
#include "displays/monitor_detection.h"
#include "profiles/profile_side_effects.h"
#include "settings/default_settings.h"
#include "library/settings_rebuild.h"
#include "store/blob_header.h"
#include "tests/displays/edid_builder.h"
#include "tests/displays/fake_display_env.h"

namespace orl {
namespace {

using namespace orltest;

class ProfileReloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLensMemoryHooksForTesting({[] { return true; }, [this](const AnsiString&, const AnsiString&, int n) {
                                    lensRequests_.push_back(n);
                                  }});
    env_.AddMonitor(1, "DEL413C", BaseBlock(BaseFields{}));
  }
  void TearDown() override { SetLensMemoryHooksForTesting({}); }

  static void Set(IFolder* f, const char* id, const WideString& text) {
    auto* v = As<IStringValue>(f->FindValue(id, true));
    ASSERT_TRUE(v && v->SetValue_(text)) << id;
  }
  static void SetLens(IFolder* profile, int32_t number) {
    auto* set = As<IBooleanValue>(profile->FindValue("setLensMem", true));
    auto* num = As<IIntegerValue>(profile->FindValue("lensMemNum", true));
    ASSERT_TRUE(set && num);
    set->SetValue_(true);
    ASSERT_TRUE(num->SetValue_(number));
  }

  FakeDisplayEnv env_;
  ScopedEnv scoped_{&env_};
  std::vector<int> lensRequests_;
};

TEST_F(ProfileReloadTest, TheRememberedLensProfileStillNamesItsProfileAfterAReload) {
  // A projector with three lens-memory profiles P1, P2, P3 (memories 1 to 3).
  Ref<IFolder> root = CreateDefaultSettings();
  EnumerateMonitors(root.get());
  Ref<IFolder> devices = FindDevicesFolder(root.get());
  ASSERT_TRUE(devices && devices->FolderCount() == 1);
  Ref<IFolder> device = devices->GetFolder(0);
  As<IDevice>(device)->SetDeviceType("beamer");
  Set(device.get(), "ipControlType", u"JvcProjector");
  Set(device.get(), "ipControlAddr", u"10.0.0.5");
  Ref<IProfileRoot> group = device->CreateProfileGroup({"screenConfig"}, u"Lens", u"P1");
  ASSERT_TRUE(group);
  ASSERT_TRUE(group->AddProfile(u"P2"));
  ASSERT_TRUE(group->AddProfile(u"P3"));
  Set(group.get(), "autoselectRules", u"else 'P1'");
  for (int i = 0; i < 3; ++i) SetLens(group->GetFolder(i).get(), i + 1);

  // Delete P2, activate P3: its lens memory is requested and remembered.
  ASSERT_TRUE(group->DeleteProfile("Profile2{screenConfig}"));
  auto* p3 = As<IProfile>(group->GetFolder(1));
  ASSERT_TRUE(p3 && p3->Activate(true, true));
  EXPECT_EQ(lensRequests_, std::vector<int>{3});
  AnsiString remembered;
  ASSERT_TRUE(ReadLastLensMemoryProfile(&remembered));
  EXPECT_EQ(remembered, "Profile3{screenConfig}");

  // The load of the saved tree: P3 keeps its id, and the reset after the load makes it
  // the active profile without moving the lens.
  Bytes blob;
  AppendBlobHeader(2, &blob);
  blob += root->Export();
  Ref<IFolder> loaded = ReadSettingsBlob(blob);
  ASSERT_TRUE(loaded);
  lensRequests_.clear();
  loaded->ResetProfiles();
  Ref<IFolder> again = FindDevicesFolder(loaded.get())->GetFolder(0)->FindFolder("Lens", false);
  ASSERT_TRUE(again && again->FolderCount() == 2);
  EXPECT_EQ(again->GetFolder(0)->GetID(), "Profile1{screenConfig}");
  EXPECT_EQ(again->GetFolder(1)->GetID(), "Profile3{screenConfig}");
  EXPECT_FALSE(As<IProfile>(again->GetFolder(0))->IsActive());
  EXPECT_TRUE(As<IProfile>(again->GetFolder(1))->IsActive());
  EXPECT_TRUE(lensRequests_.empty());
}

}  // namespace
}  // namespace orl
