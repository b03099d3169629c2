// Activation: the active mark, command lines and lens-memory requests; the reset after
// a load.
#include <gtest/gtest.h>

#include "tests/profiles/profile_test_env.h"
#include "tests/profiles/profile_tree_builders.h"

namespace orl {
namespace {

using namespace test;

// Activates profiles of small trees, or resets a whole tree, and compares what followed: active
// marks, env_.commands, lensRequests_ and the remembered lens-memory profile. The first flag of
// Activate() allows command lines, the second asks for lens memory. Both record lists grow through
// a test, so later expectations contain the earlier entries. Activations write the remembered
// profile, and the reset may use it in a projector group to choose the profile without moving the
// lens.
class ProfileActivationTest : public ProfileTest {
 protected:
  // A group of two profiles A and B, each with its own commands.
  Ref<IProfileRoot> CommandGroup(IFolder* parent) {
    // The pairs are setLensMem and the memory number; with the first off in both profiles, a test
    // that wants lens requests has to switch it on.
    Ref<IProfileRoot> g = MakeScreenGroup(parent, {{false, 0}, {false, 0}});
    SetStr(g->GetFolder(0).get(), "activateCmdline", u"a-on");
    SetStr(g->GetFolder(0).get(), "deactivateCmdline", u"a-off");
    SetStr(g->GetFolder(1).get(), "activateCmdline", u"b-on");
    SetStr(g->GetFolder(1).get(), "deactivateCmdline", u"b-off");
    return g;
  }
};

using Commands = std::vector<std::string>;

TEST_F(ProfileActivationTest, CommandLinesFollowTheFirstRunRule) {
  Ref<IFolder> root = PlainFolder("root");
  Ref<IProfileRoot> g = CommandGroup(root.get());
  root->ResetProfiles();
  EXPECT_TRUE(ProfileAt(g.get(), 0)->IsActive());
  EXPECT_EQ(env_.commands, Commands{});

  // First activation with command lines: the already active profile runs its command.
  EXPECT_TRUE(ProfileAt(g.get(), 0)->Activate(true, true));
  EXPECT_EQ(env_.commands, Commands{"a-on"});
  EXPECT_TRUE(ProfileAt(g.get(), 0)->Activate(true, true));
  EXPECT_EQ(env_.commands, Commands{"a-on"});

  // A real change: the new profile's command, then the old one's.
  EXPECT_TRUE(ProfileAt(g.get(), 1)->Activate(true, true));
  EXPECT_EQ(env_.commands, (Commands{"a-on", "b-on", "a-off"}));
  EXPECT_FALSE(ProfileAt(g.get(), 0)->IsActive());
  EXPECT_TRUE(ProfileAt(g.get(), 1)->IsActive());
  // Without command lines the mark still moves.
  EXPECT_TRUE(ProfileAt(g.get(), 0)->Activate(false, false));
  EXPECT_TRUE(ProfileAt(g.get(), 0)->IsActive() && !ProfileAt(g.get(), 1)->IsActive());
  EXPECT_EQ(env_.commands.size(), 3u);
}

TEST_F(ProfileActivationTest, NoDeactivationCommandBeforeTheFirstRun) {
  Ref<IFolder> root = PlainFolder("root");
  Ref<IProfileRoot> g = CommandGroup(root.get());
  ASSERT_TRUE(ProfileAt(g.get(), 0)->Activate(false, false));
  ASSERT_TRUE(ProfileAt(g.get(), 1)->Activate(true, false));
  // A became active without its command, so a-off has nothing to undo; had a-on run first, the
  // list would be a-on, b-on, a-off as in the test above.
  EXPECT_EQ(env_.commands, Commands{"b-on"});
}

TEST_F(ProfileActivationTest, WithoutLensMemoryHandlingNothingRuns) {
  lensMemoryEnabled_ = false;
  DeviceTree t = MakeDeviceTree();
  Ref<IProfileRoot> g = CommandGroup(t.device.get());
  // B asks for lens memory, so the empty request list below is due to the switched-off handling
  // and not to the profile.
  As<IBooleanValue>(g->GetFolder(1)->FindValue("setLensMem", true))->SetValue_(true);
  t.root->ResetProfiles();
  EXPECT_TRUE(ProfileAt(g.get(), 1)->Activate(true, true));
  EXPECT_TRUE(ProfileAt(g.get(), 0)->Activate(true, true));
  EXPECT_EQ(env_.commands, Commands{});
  EXPECT_TRUE(lensRequests_.empty());
  EXPECT_EQ(LastLensMemoryProfile(), "<none>");
}

TEST_F(ProfileActivationTest, AProfileWithoutItsMarkIsNotActivated) {
  Ref<IFolder> root = PlainFolder("root");
  Ref<IProfileRoot> g = MakeScreenGroup(root.get(), {{false, 0}});
  Ref<TIProfile> bare = MakeRef<TIProfile>("Profile2{screenConfig}", u"bare", "ProfileTab", 1, 1, u"", "", nullptr);
  g->AddFolder(bare);
  AddStr(bare.get(), "activeProfile", u"+");  // of another kind: counts as missing
  // The text value stays in place but cannot hold the mark, so the call reports failure instead of
  // activating without one.
  EXPECT_FALSE(bare->Activate(true, true));
  EXPECT_FALSE(bare->IsActive());
}

TEST_F(ProfileActivationTest, LensMemoryRequestsAndTheRememberedProfile) {
  DeviceTree t = MakeDeviceTree();
  Ref<IProfileRoot> g = MakeScreenGroup(t.device.get(), {{true, 2}, {false, 5}});
  ASSERT_TRUE(ProfileAt(g.get(), 0)->Activate(true, true));
  EXPECT_EQ(lensRequests_, (std::vector<LensRequest>{{"JvcProjector", "10.0.0.5", 2}}));
  EXPECT_EQ(LastLensMemoryProfile(), "Profile1{screenConfig}");
  // setLensMem false: no request, but the profile is remembered.
  ASSERT_TRUE(ProfileAt(g.get(), 1)->Activate(true, true));
  EXPECT_EQ(lensRequests_.size(), 1u);
  EXPECT_EQ(LastLensMemoryProfile(), "Profile2{screenConfig}");
  // Not asked for: neither.
  ASSERT_TRUE(ProfileAt(g.get(), 0)->Activate(true, false));
  EXPECT_EQ(lensRequests_.size(), 1u);
  // Profile1 is active while Profile2 stays remembered: the two can differ.
  EXPECT_EQ(LastLensMemoryProfile(), "Profile2{screenConfig}");
}

TEST_F(ProfileActivationTest, LensMemoryNeedsAnActiveDeviceWithIpControl) {
  {
    DeviceTree t = MakeDeviceTree("beamer", false);
    Ref<IProfileRoot> g = MakeScreenGroup(t.device.get(), {{true, 2}});
    ASSERT_TRUE(ProfileAt(g.get(), 0)->Activate(true, true));
    // An inactive device stops even the remembering, unlike the next case, where the missing IP
    // control stops just the request.
    EXPECT_EQ(LastLensMemoryProfile(), "<none>");
  }
  {
    DeviceTree t = MakeDeviceTree("beamer", true, u"na");
    Ref<IProfileRoot> g = MakeScreenGroup(t.device.get(), {{true, 3}});
    ASSERT_TRUE(ProfileAt(g.get(), 0)->Activate(true, true));
    EXPECT_EQ(LastLensMemoryProfile(), "Profile1{screenConfig}");
  }
  {
    // A group that does not stand directly in the device.
    DeviceTree t = MakeDeviceTree();
    Ref<IFolder> page = PlainFolder("screen");
    t.device->AddFolder(page);
    Ref<IProfileRoot> g = MakeScreenGroup(page.get(), {{true, 4}});
    ASSERT_TRUE(ProfileAt(g.get(), 0)->Activate(true, true));
  }
  // Every group above had setLensMem on, with memories 2, 3 and 4, so a stray request would name
  // the block it came from.
  EXPECT_TRUE(lensRequests_.empty());
}

TEST_F(ProfileActivationTest, ResetSwitchesAutoselectOnAndActivatesTheFirstProfile) {
  DeviceTree t = MakeDeviceTree("display");
  Ref<IProfileRoot> g = MakeScreenGroup(t.device.get(), {{true, 1}, {true, 2}});
  // Autoselect off and the second profile active: both are states the reset has to undo.
  ASSERT_TRUE(g->ActivateAutoselect(false));
  ASSERT_TRUE(ProfileAt(g.get(), 1)->Activate(false, false));
  // A group inside a profile is not reset.
  Ref<IProfileRoot> nested = MakeScreenGroup(g->GetFolder(1).get(), {{false, 0}});
  nested->ActivateAutoselect(false);
  t.root->ResetProfiles();
  EXPECT_TRUE(g->IsAutoselectActive());
  EXPECT_TRUE(ProfileAt(g.get(), 0)->IsActive());
  EXPECT_FALSE(ProfileAt(g.get(), 1)->IsActive());
  EXPECT_FALSE(nested->IsAutoselectActive());
  // Not a projector: the first profile's lens memory is requested.
  EXPECT_EQ(lensRequests_, (std::vector<LensRequest>{{"JvcProjector", "10.0.0.5", 1}}));
}

TEST_F(ProfileActivationTest, ResetOfAProjectorGroupKeepsTheLensWhereItStands) {
  // The capital letter and the trailing text must not matter: this counts as a projector just as
  // beamer does below.
  DeviceTree t = MakeDeviceTree("Beamer (JVC)");
  Ref<IProfileRoot> g = MakeScreenGroup(t.device.get(), {{true, 1}, {true, 2}});
  SetStr(g.get(), "autoselectRules", u"else 'P2'");
  WriteLastLensMemoryProfile("Profile2{screenConfig}");
  t.root->ResetProfiles();
  EXPECT_TRUE(ProfileAt(g.get(), 1)->IsActive());
  EXPECT_FALSE(ProfileAt(g.get(), 0)->IsActive());
  // The second profile has setLensMem on with memory 2, yet being the remembered one it is marked
  // active without a request.
  EXPECT_TRUE(lensRequests_.empty());

  // An unknown remembered profile: the first one, still without moving the lens.
  WriteLastLensMemoryProfile("gone");
  t.root->ResetProfiles();
  EXPECT_TRUE(ProfileAt(g.get(), 0)->IsActive());
  EXPECT_TRUE(lensRequests_.empty());
}

TEST_F(ProfileActivationTest, ResetRequestsTheLensWhenTheProfilesAgree) {
  DeviceTree t = MakeDeviceTree("beamer");
  // Both profiles that set the lens name memory 4, and the third, with setLensMem off, does not
  // count. So the first profile is taken although Profile2 is remembered; with memories 1 and 2,
  // as above, Profile2 would be kept.
  Ref<IProfileRoot> g = MakeScreenGroup(t.device.get(), {{true, 4}, {true, 4}, {false, 7}});
  SetStr(g.get(), "autoselectRules", u"else 'P2'");
  WriteLastLensMemoryProfile("Profile2{screenConfig}");
  t.root->ResetProfiles();
  EXPECT_TRUE(ProfileAt(g.get(), 0)->IsActive());
  EXPECT_EQ(lensRequests_, (std::vector<LensRequest>{{"JvcProjector", "10.0.0.5", 4}}));
}

// The remembered profile is taken only when every condition of a projector group
// holds; with any one broken the reset falls back to the first profile.
TEST_F(ProfileActivationTest, EachConditionOfKeepingTheLensIsNeeded) {
  struct Case {
    const char* name;
    // The defaults meet every condition, so each case after the first breaks exactly one. keeps
    // defaults to false, the result expected for those.
    bool deviceActive = true;
    const char16_t* ipType = u"JvcProjector";
    const char16_t* rules = u"else 'P2'";
    bool screenPage = true;
    bool lensMemoryEnabled = true;
    bool keeps = false;
  } cases[] = {
      {.name = "every condition holds", .keeps = true},
      {.name = "device not active", .deviceActive = false},
      {.name = "no IP control", .ipType = u"na"},
      {.name = "no rules", .rules = u""},
      {.name = "no screen page", .screenPage = false},
      {.name = "lens-memory handling off", .lensMemoryEnabled = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lensMemoryEnabled_ = c.lensMemoryEnabled;
    DeviceTree t = MakeDeviceTree("beamer", c.deviceActive, c.ipType);
    Ref<IProfileRoot> g = MakeScreenGroup(t.device.get(), {{true, 1}, {true, 2}});
    if (!c.screenPage) {
      for (int i = 0; i < g->FolderCount(); ++i) {
        // Each profile's page loses both the id and the name, so that neither can still mark it as
        // a screen page.
        Ref<IFolder> page = g->GetFolder(i)->GetFolder(0);
        page->SetID("lensPage");
        page->SetName(u"lens page");
      }
    }
    SetStr(g.get(), "autoselectRules", c.rules);
    // Written in each round, because an activation of the round before may have remembered another
    // profile.
    WriteLastLensMemoryProfile("Profile2{screenConfig}");
    t.root->ResetProfiles();
    EXPECT_EQ(ProfileAt(g.get(), 1)->IsActive(), c.keeps);
    EXPECT_EQ(ProfileAt(g.get(), 0)->IsActive(), !c.keeps);
  }
}

TEST_F(ProfileActivationTest, ResetRequestsTheLensOfAnUncoveredScreenPageOnlyInADevice) {
  DeviceTree t = MakeDeviceTree();
  t.device->AddFolder(ScreenPage(true, 6));
  // The same page id elsewhere (configuration, a profile page): no device above it.
  Ref<IFolder> config = PlainFolder("config");
  t.root->AddFolder(config);
  config->AddFolder(ScreenPage(true, 8));
  t.root->AddFolder(ScreenPage(true, 9));
  t.root->ResetProfiles();
  // Memory 6 belongs to the page standing directly in the device with no group over it; 8 and 9
  // would be the pages outside it.
  EXPECT_EQ(lensRequests_, (std::vector<LensRequest>{{"JvcProjector", "10.0.0.5", 6}}));
}

TEST_F(ProfileActivationTest, RememberedProfileSurvivesAsRegistryText) {
  WriteLastLensMemoryProfile("Profile3{screenConfig}");
  const Bytes& raw = env_.registry[u"Software\\Kelbrin\\Orlenta|LastLensMemoryProfile"];
  // The name has 22 characters; with the closing NUL and two bytes each that makes 46. The two
  // checks after it fix the order as low byte first.
  ASSERT_EQ(raw.size(), (22u + 1u) * 2u);
  EXPECT_EQ(raw[0], 'P');
  EXPECT_EQ(raw[1], '\0');
  // A value with text after a NUL reads up to the NUL.
  env_.registry[u"Software\\Kelbrin\\Orlenta|LastLensMemoryProfile"] = Bytes("a\0\0\0b\0", 6);
  EXPECT_EQ(LastLensMemoryProfile(), "a");
}

}  // namespace
}  // namespace orl
