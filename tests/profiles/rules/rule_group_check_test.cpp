// Selection in one group: the group's switches, the gates and the activation rule.
#include <gtest/gtest.h>

#include <map>

#include "profiles/rules/rule_group_check.h"
#include "settings/name_match.h"
#include "tests/profiles/rules/rule_test_fields.h"

namespace orl {
namespace {

using test::TestFields;

// An in-memory group. A test fills the public fields, CheckGroupRules reads them through the
// overrides, and the outcome is left in activations, profiles and blackBarsComplete. State carries
// over between calls on the same object, which the repeated-round tests depend on.
class FakeGroup : public RuleGroup {
 public:
  bool autoselect = true;
  WideString rules;
  bool zoom = false;
  bool blackBarsComplete = false;
  bool lensGate = false;
  // Profile names (lowercase) and whether they are active; other names are missing.
  std::map<WideString, bool> profiles;
  // One lowercase name per activation, in order. Activating a profile that is already active adds
  // an entry too, so this shows re-activations that RuleCheckResult::changed does not report.
  std::vector<WideString> activations;

  bool AutoselectActive() override { return autoselect; }
  WideString Rules() override { return rules; }
  bool HoldsZoomControl() override { return zoom; }
  bool BlackBarDetectionComplete() override { return blackBarsComplete; }
  void SetBlackBarDetectionComplete() override { blackBarsComplete = true; }
  bool LensMemoryGateHolds() override { return lensGate; }
  WideString CurrentDisplayName() override { return u"Screen"; }
  // The lookup folds the name, so keys in profiles have to be lowercase to be found. A hit is
  // remembered in found_ for ActivateFoundProfile; a miss leaves the previous found_ in place.
  Profile FindProfile(const WideString& name) override {
    auto it = profiles.find(FoldName(name));
    if (it == profiles.end()) return Profile::Missing;
    found_ = it->first;
    return it->second ? Profile::Active : Profile::Inactive;
  }
  void ActivateFoundProfile() override {
    // Exactly the found profile ends up active and the others are switched off, so the next
    // FindProfile for the same name reports Active.
    for (auto& p : profiles) p.second = p.first == found_;
    activations.push_back(found_);
  }

 private:
  WideString found_;
};

TEST(RuleGroupCheckTest, ActivatesTheChosenProfileOnce) {
  FakeGroup g;
  g.rules = u"if (srcfps > 30) 'fast' else 'slow'";
  g.profiles = {{u"fast", false}, {u"slow", true}};
  TestFields f;
  // 50 > 30 chooses 'fast', which is inactive while 'slow' is active, so the first round has to
  // switch.
  f.Number("srcfps", 50);
  RuleCheckResult r = CheckGroupRules(g, f.Get(), false);
  EXPECT_TRUE(r.changed);
  EXPECT_TRUE(r.message.empty());
  EXPECT_TRUE(g.profiles[u"fast"]);
  // The same round again: already active and detection completed earlier, so nothing.
  r = CheckGroupRules(g, f.Get(), false);
  EXPECT_FALSE(r.changed);
  EXPECT_EQ(g.activations.size(), 1u);
}

TEST(RuleGroupCheckTest, SwitchedOffOrEmptyRulesDoNothing) {
  TestFields f;
  f.Number("srcfps", 50);
  FakeGroup off;
  off.autoselect = false;
  // This rule would choose the inactive 'a', so the switch alone is what prevents an activation
  // here.
  off.rules = u"else 'a'";
  off.profiles = {{u"a", false}};
  EXPECT_FALSE(CheckGroupRules(off, f.Get(), false).changed);
  FakeGroup empty;
  empty.profiles = {{u"a", false}};
  EXPECT_FALSE(CheckGroupRules(empty, f.Get(), false).changed);
  EXPECT_TRUE(off.activations.empty() && empty.activations.empty());
  // Nothing was evaluated, so the black-bar flag is untouched too.
  EXPECT_FALSE(off.blackBarsComplete || empty.blackBarsComplete);
}

TEST(RuleGroupCheckTest, ErrorsAndMissingProfilesActivateNothing) {
  TestFields f;
  f.Number("srcfps", 50);
  FakeGroup g;
  g.profiles = {{u"a", false}};
  // No field called bogus is supplied, so evaluation ends with an error message instead of a
  // choice.
  g.rules = u"if (bogus>1) 'a'";
  RuleCheckResult r = CheckGroupRules(g, f.Get(), false);
  EXPECT_FALSE(r.changed);
  EXPECT_EQ(WideToUtf8(r.message), "Unknown number field \"bogus\".");
  // The profile name reaches the lookup in lowercase, which is why the message says "film" and not
  // "Film".
  g.rules = u"else 'Film'";
  r = CheckGroupRules(g, f.Get(), false);
  EXPECT_EQ(WideToUtf8(r.message), "Profile \"film\" not found.");
  EXPECT_TRUE(g.activations.empty());
}

TEST(RuleGroupCheckTest, CompletionRoundReactivatesTheActiveProfile) {
  TestFields f;
  f.Number("srcfps", 24);
  FakeGroup g;
  g.rules = u"else 'a'";  // mentions no aspect ratio: complete at once
  g.profiles = {{u"a", true}};
  RuleCheckResult r = CheckGroupRules(g, f.Get(), false);
  // The chosen profile was active beforehand, so nothing changed, yet the round that completes
  // detection activates it once more. The second round finds the flag already set and adds no
  // entry.
  EXPECT_FALSE(r.changed);
  EXPECT_TRUE(g.blackBarsComplete);
  ASSERT_EQ(g.activations.size(), 1u);
  CheckGroupRules(g, f.Get(), false);
  EXPECT_EQ(g.activations.size(), 1u);
}

TEST(RuleGroupCheckTest, AspectRatioRulesWaitForBlackBarDetection) {
  FakeGroup g;
  g.rules = u"if (ar > 2) 'wide' else 'narrow'";
  g.profiles = {{u"wide", false}, {u"narrow", true}};
  TestFields notYet;
  notYet.Number("ar", 2.35).Bool("blackbarsdetected", false).Bool("blackbarsdetected", true);
  // Only the first field of that name counts.
  RuleCheckResult r = CheckGroupRules(g, notYet.Get(), false);
  EXPECT_FALSE(g.blackBarsComplete);
  // Without lens-memory handling the rules are still evaluated.
  EXPECT_TRUE(r.changed);

  TestFields done;
  // 1.78 is not above 2, so the choice moves from 'wide', activated by the first round, back to
  // 'narrow'.
  done.Number("ar", 1.78).Bool("blackbarsdetected", true);
  r = CheckGroupRules(g, done.Get(), false);
  EXPECT_TRUE(g.blackBarsComplete);
  EXPECT_TRUE(r.changed);
  EXPECT_TRUE(g.profiles[u"narrow"]);
}

TEST(RuleGroupCheckTest, LensMemoryGateWaitsForTheBars) {
  FakeGroup g;
  g.rules = u"if (srcar > 2) 'wide' else 'narrow'";
  g.profiles = {{u"wide", false}, {u"narrow", true}};
  g.lensGate = true;
  TestFields f;
  f.Number("srcar", 2.35).Bool("blackbarsdetected", false);
  // The last argument turns lens-memory handling on. With the gate held and the bars undetected
  // the group is skipped, although 2.35 > 2 would choose 'wide'.
  EXPECT_FALSE(CheckGroupRules(g, f.Get(), true).changed);
  EXPECT_TRUE(g.activations.empty());
  // The tree's conditions alone do not hold the group back without lens-memory handling.
  EXPECT_TRUE(CheckGroupRules(g, f.Get(), false).changed);

  FakeGroup done = g;
  done.activations.clear();
  // The copy inherits the activation of 'wide' from the call above; without this reset there would
  // be nothing left to change.
  done.profiles = {{u"wide", false}, {u"narrow", true}};
  TestFields detected;
  detected.Number("srcar", 2.35).Bool("blackbarsdetected", true);
  EXPECT_TRUE(CheckGroupRules(done, detected.Get(), true).changed);
}

TEST(RuleGroupCheckTest, ZoomGroupsReadUncroppedSizes) {
  TestFields f;
  f.Number("srcwidth", 1).Number("uncroppedsrcwidth", 1920).Number("croppedsrcwidth", 1440);
  FakeGroup g;
  // For a zoom group srcwidth is read as uncroppedsrcwidth, so 1920 > 1900 holds, while
  // croppedsrcwidth keeps its name and 1440 < 1500 holds. A plain group reads srcwidth itself, 1 >
  // 1900 fails, and without an else nothing is chosen.
  g.rules = u"if (srcwidth>1900) and (croppedsrcwidth<1500) 'a'";
  g.profiles = {{u"a", false}};
  g.zoom = true;
  EXPECT_TRUE(CheckGroupRules(g, f.Get(), false).changed);
  FakeGroup plain = g;
  plain.zoom = false;
  plain.profiles = {{u"a", false}};
  EXPECT_FALSE(CheckGroupRules(plain, f.Get(), false).changed);
}

}  // namespace
}  // namespace orl
