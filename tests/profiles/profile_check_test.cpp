// Automatic selection over a tree: every group evaluates its rules and activates the
// profile they name.
#include <gtest/gtest.h>

#include "profiles/profile_check.h"
#include "tests/profiles/profile_test_env.h"
#include "tests/profiles/profile_tree_builders.h"
#include "tests/profiles/rules/rule_test_fields.h"

namespace orl {
namespace {

using namespace test;

// Builds small settings trees by hand, gives their profile groups rule texts and runs the
// selection over them with chosen field values. The outcome is read from the active profiles, the
// diagnostics, the started commands and the recorded lens requests. Most tests call ResetProfiles
// first, so that the check starts from an active profile. The check returns true when it activated
// another profile, and false when nothing changed, a rule named no profile or a projector group is
// waiting for bar detection.
class ProfileCheckTest : public ProfileTest {};

// Puts one group directly in the root and another in a subfolder, with different rules, so that
// the result shows both places being reached in one pass.
TEST_F(ProfileCheckTest, EveryGroupOfTheTreeIsEvaluated) {
  Ref<IFolder> root = PlainFolder("root");
  Ref<IFolder> a = PlainFolder("a");
  root->AddFolder(a);
  Ref<IProfileRoot> g1 = MakeScreenGroup(a.get(), {{false, 0}, {false, 0}});
  Ref<IProfileRoot> g2 = MakeScreenGroup(root.get(), {{false, 0}, {false, 0}});
  SetStr(g1.get(), "autoselectRules", u"if (srcfps > 30) 'P2' else 'P1'");
  // A rule may name a profile by its id as well as by its display name: g1 asks for 'P2', this
  // group for an id. Both match although rule texts are lowercased before they are evaluated.
  SetStr(g2.get(), "autoselectRules", u"if (hdr) 'Profile2{screenConfig}' else 'nope'");
  root->ResetProfiles();

  TestFields f;
  // 50 > 30 picks P2 in g1, and hdr picks the second profile in g2.
  f.Number("srcfps", 50).Bool("hdr", true);
  RuleFields fields = f.Get();
  std::vector<RuleDiagnostic> messages;
  EXPECT_TRUE(CheckProfileGroups(root.get(), fields, &messages));
  EXPECT_TRUE(ProfileAt(g1.get(), 1)->IsActive());
  EXPECT_TRUE(ProfileAt(g2.get(), 1)->IsActive());
  EXPECT_TRUE(messages.empty());
  // Nothing new: no change.
  EXPECT_FALSE(CheckProfileGroups(root.get(), fields, &messages));

  // Now 24 > 30 fails, so g1 goes back to P1, while g2 falls to 'nope', which names no profile.
  // The failure in g2 costs one message and does not keep g1 from changing, so the call still
  // returns true.
  TestFields g;
  g.Number("srcfps", 24).Bool("hdr", false);
  EXPECT_TRUE(CheckProfileGroups(root.get(), g.Get(), &messages));
  EXPECT_TRUE(ProfileAt(g1.get(), 0)->IsActive());
  ASSERT_EQ(messages.size(), 1u);
  // The path ends in the group's id, not in its display name "Screen".
  EXPECT_EQ(messages[0].groupPath, "root\\ProfileRoot{screenConfig}");
  EXPECT_EQ(WideToUtf8(messages[0].message), "Profile \"nope\" not found.");
}

// Enters through the folder's own CheckProfiles, which takes names and values as parallel arrays:
// 60 belongs to "srcfps", and 60 > 30 selects P2. The empty name lists go with null value arrays.
TEST_F(ProfileCheckTest, TheModelOperationEvaluatesToo) {
  Ref<IFolder> root = PlainFolder("root");
  Ref<IProfileRoot> g = MakeScreenGroup(root.get(), {{false, 0}, {false, 0}});
  SetStr(g.get(), "autoselectRules", u"if (srcfps > 30) 'P2'");
  const double numbers[] = {60};
  EXPECT_TRUE(root->CheckProfiles({"srcfps"}, {}, {}, numbers, nullptr, nullptr));
  EXPECT_TRUE(ProfileAt(g.get(), 1)->IsActive());
}

TEST_F(ProfileCheckTest, APlainFolderIsNoProfileAndNestedGroupsAreNotVisited) {
  Ref<IFolder> root = PlainFolder("root");
  Ref<IProfileRoot> g = MakeScreenGroup(root.get(), {{false, 0}});
  // The plain folder comes after the group's one profile, so GetFolder(0) below is still that
  // profile and the nested group ends up inside it.
  g->AddFolder(PlainFolder("extra"));
  Ref<IProfileRoot> nested = MakeScreenGroup(g->GetFolder(0).get(), {{false, 0}, {false, 0}});
  // This rule would select P2 unconditionally, so P2 staying inactive shows that the walk does not
  // descend into a group.
  SetStr(nested.get(), "autoselectRules", u"else 'P2'");
  // The name matches a folder that does sit in the group, but it is not a profile, so it is
  // reported as not found.
  SetStr(g.get(), "autoselectRules", u"else 'Extra'");
  std::vector<RuleDiagnostic> messages;
  TestFields f;
  EXPECT_FALSE(CheckProfileGroups(root.get(), f.Get(), &messages));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(WideToUtf8(messages[0].message), "Profile \"extra\" not found.");
  EXPECT_FALSE(ProfileAt(nested.get(), 1)->IsActive());
}

// Uses a "display" device and finished bar detection, so nothing delays the selection: 2.35 > 2
// picks P2, the one profile with a command line.
TEST_F(ProfileCheckTest, ActivationBySelectionRunsCommandsAndRequestsTheLens) {
  DeviceTree t = MakeDeviceTree("display");
  Ref<IProfileRoot> g = MakeScreenGroup(t.device.get(), {{true, 1}, {true, 2}});
  SetStr(g->GetFolder(1).get(), "activateCmdline", u"wide.cmd");
  SetStr(g.get(), "autoselectRules", u"if (ar > 2) 'P2' else 'P1'");
  t.root->ResetProfiles();
  // Drops whatever the reset asked for, so that the list below holds the requests of the selection
  // alone.
  lensRequests_.clear();
  TestFields f;
  f.Number("ar", 2.35).Bool("blackbarsdetected", true);
  EXPECT_TRUE(CheckProfileGroups(t.root.get(), f.Get(), nullptr));
  EXPECT_EQ(env_.commands, std::vector<std::string>{"wide.cmd"});
  // The type and address come from the device's IP control values, and the 2 from lensMemNum on
  // P2's own screen page.
  EXPECT_EQ(lensRequests_, (std::vector<LensRequest>{{"JvcProjector", "10.0.0.5", 2}}));
}

// The same ratio is checked twice, and only the bar detection field differs. While it is false,
// the group keeps P1 and reports no change, although 2.35 > 2 already names P2.
TEST_F(ProfileCheckTest, AProjectorGroupWaitsForBarDetectionBeforeMovingTheLens) {
  DeviceTree t = MakeDeviceTree("beamer");
  AddBool(t.root.get(), "detectBars", true);
  Ref<IProfileRoot> g = MakeScreenGroup(t.device.get(), {{true, 1}, {true, 2}});
  SetStr(g.get(), "autoselectRules", u"if (ar > 2) 'P2' else 'P1'");
  t.root->ResetProfiles();
  TestFields waiting;
  waiting.Number("ar", 2.35).Bool("blackbarsdetected", false);
  EXPECT_FALSE(CheckProfileGroups(t.root.get(), waiting.Get(), nullptr));
  EXPECT_TRUE(ProfileAt(g.get(), 0)->IsActive());

  TestFields done;
  done.Number("ar", 2.35).Bool("blackbarsdetected", true);
  EXPECT_TRUE(CheckProfileGroups(t.root.get(), done.Get(), nullptr));
  EXPECT_TRUE(ProfileAt(g.get(), 1)->IsActive());
  // This test does not clear the list, so the single entry also shows that neither the reset nor
  // the waiting check asked for a lens memory.
  EXPECT_EQ(lensRequests_, (std::vector<LensRequest>{{"JvcProjector", "10.0.0.5", 2}}));
}

// The wait for the bars holds only when every condition of the tree holds; breaking
// any one of them lets the rules choose at once.
TEST_F(ProfileCheckTest, EachConditionOfTheLensMemoryWaitIsNeeded) {
  // The defaults describe a tree in which the group waits, and each later row changes one member.
  // Since waits defaults to false, just the first row sets it; a new condition needs a default
  // that keeps that row waiting.
  struct Case {
    const char* name;
    const char* deviceType = "beamer";
    bool deviceActive = true;
    const char16_t* ipType = u"JvcProjector";
    int detectBars = 1;  // 1 true, 0 false, -1 no such value
    int secondMemory = 2;
    bool screenPage = true;
    bool lensMemoryEnabled = true;
    bool waits = false;
  } cases[] = {
      {.name = "every condition holds", .waits = true},
      {.name = "not a projector", .deviceType = "display"},
      {.name = "device not active", .deviceActive = false},
      {.name = "no IP control", .ipType = u"na"},
      {.name = "bar detection off", .detectBars = 0},
      {.name = "no bar detection value", .detectBars = -1},
      {.name = "one lens memory for all", .secondMemory = 1},
      {.name = "no screen page", .screenPage = false},
      {.name = "lens-memory handling off", .lensMemoryEnabled = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lensMemoryEnabled_ = c.lensMemoryEnabled;
    env_.registry.clear();  // no remembered profile: the reset activates P1
    DeviceTree t = MakeDeviceTree(c.deviceType, c.deviceActive, c.ipType);
    if (c.detectBars >= 0) AddBool(t.root.get(), "detectBars", c.detectBars == 1);
    // With secondMemory 1 both profiles name memory 1, so a switch between them would not move the
    // lens and there is nothing to wait for.
    Ref<IProfileRoot> g = MakeScreenGroup(t.device.get(), {{true, 1}, {true, c.secondMemory}});
    if (!c.screenPage) {
      for (int i = 0; i < g->FolderCount(); ++i) {
        Ref<IFolder> page = g->GetFolder(i)->GetFolder(0);
        // Changing the id takes away the screen page but leaves its lens values in place, so the
        // row tests the page's identity and not missing values.
        page->SetID("lensPage");
        page->SetName(u"lens page");
      }
    }
    SetStr(g.get(), "autoselectRules", u"if (ar > 2) 'P2' else 'P1'");
    t.root->ResetProfiles();
    TestFields waiting;
    waiting.Number("ar", 2.35).Bool("blackbarsdetected", false);
    // The rules name P2 in each row, so the check reports a change exactly when the group does not
    // wait.
    EXPECT_EQ(CheckProfileGroups(t.root.get(), waiting.Get(), nullptr), !c.waits);
    EXPECT_EQ(ProfileAt(g.get(), 1)->IsActive(), !c.waits);
  }
}

TEST_F(ProfileCheckTest, TheDisplayFieldNamesTheCurrentDisplayDevice) {
  DeviceTree t = MakeDeviceTree("display", false);
  // The receiver is placed before the projector and has an active identification. A search that
  // took the first active device whatever its type would answer "AV Receiver" in both checks
  // below.
  Ref<TIDevice> receiver = MakeRef<TIDevice>("R", u"AV Receiver", "DeviceTab", 1, 1, u"", "", nullptr, "receiver");
  t.devices->InsertFolder(0, receiver);
  receiver->AddFolder(MakeRef<TIID>("RID", u"RID", "NoneTab", 1, 1, u"", "", nullptr, "edid", true, true));
  // "?" is the name when no display device is active.
  EXPECT_EQ(WideToUtf8(CurrentDisplayDeviceName(t.root.get())), "?");
  t.identification->SetActive(true);
  EXPECT_EQ(WideToUtf8(CurrentDisplayDeviceName(t.root.get())), "Projector");

  Ref<IProfileRoot> g = MakeScreenGroup(t.root.get(), {{false, 0}, {false, 0}});
  SetStr(g.get(), "autoselectRules", u"if (display = 'PROJECTOR') 'P2'");
  TestFields f;
  // The rule holds only if this text is replaced by the current device's name; compared as given,
  // it would select nothing and the check would return false.
  f.Str("display", u"whatever the host says");
  EXPECT_TRUE(CheckProfileGroups(t.root.get(), f.Get(), nullptr));
}

}  // namespace
}  // namespace orl
