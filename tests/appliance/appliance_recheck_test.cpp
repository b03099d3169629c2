// The appliance's classification of the incoming signal and the re-check that marks
// the signal profiles.
#include "profiles/appliance/appliance_recheck.h"

#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include "appliance_test_support.h"
#include "profiles/appliance/appliance_classification.h"
#include "store/geometry_cache.h"

namespace orl::appliancetest {
namespace {

// Feeds the signal classifier plain lists of names and values, then runs the re-check over a whole
// appliance settings tree. In the first half, Numbers and Flags turn the lists into a
// SignalProperties, and Applying asks about each built-in id of a category and joins the matching
// suffixes into one string to compare. In the second half a settings handle carries the arrays,
// RecheckApplianceProfiles sets or clears flags on the profile folders, and Active reads them
// back. The geometry cache's state outlives a single test, so the fixture resets it before and
// after.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The built-in profile ids of a category, in the catalogue's order.
const std::vector<AnsiString>& ProfileIds(const AnsiString& category) {
  // Built once and kept for the whole run, so the returned reference stays valid. A category that
  // is not a key makes at() throw instead of yielding an empty list that would match nothing
  // unnoticed.
  static const std::map<AnsiString, std::vector<AnsiString>> ids{
      {"resProfiles", {"SD", "720", "1080", "4K", "8K", "else"}},
      {"fpsProfiles", {"24p", "25p", "30p", "48p", "50p", "60p", "72p", "100p", "120p", "else"}},
      {"arProfiles", {"2.76", "2.55", "2.39", "2.35", "2.20", "2.00", "1.85", "1.77", "1.33", "else"}},
      {"gamutProfiles", {"2020", "Dci", "709", "Pal", "601", "else"}},
      {"flagProfiles", {"Sdr", "Hdr", "Pq", "Hlg", "2d", "3d", "8bit", "10bit", "Interlaced"}},
  };
  return ids.at(category);
}

// The suffixes of the category's profiles that apply, joined by spaces.
std::string Applying(const AnsiString& category, const SignalProperties& p) {
  // Suffixes are collected in the order of ProfileIds, so the expected strings must follow that
  // order too.
  std::string out;
  for (const AnsiString& suffix : ProfileIds(category)) {
    // No value means the classifier does not know the id, which is different from false. It fails
    // the expectation, and value_or lets the loop go on to the remaining ids.
    std::optional<bool> applies = SignalProfileApplies(category, category + "_" + suffix, p);
    EXPECT_TRUE(applies.has_value()) << category << "_" << suffix;
    if (applies.value_or(false)) out += (out.empty() ? "" : " ") + suffix;
  }
  return out;
}

// The pointer carries no length, so values must hold at least one entry for each name.
SignalProperties Numbers(const std::vector<AnsiString>& names, const std::vector<double>& values) {
  return ReadSignalProperties(names, values.data(), {}, nullptr);
}
SignalProperties Flags(const std::vector<AnsiString>& names, const std::vector<int32_t>& values) {
  return ReadSignalProperties({}, nullptr, names, values.data());
}

TEST(ApplianceClassification, Resolution) {
  const struct {
    double w, h;
    const char* applying;
  } cases[] = {
      {1920, 1080, "1080 4K 8K else"},
      {720, 576, "SD 720 1080 4K 8K else"},
      {2048, 1080.1, "1080 4K 8K else"},  // 0.1 above the nominal size still counts
      {1050.2, 576, "720 1080 4K 8K else"},
      {1280, 720.2, "1080 4K 8K else"},
      {3840, 2160, "4K 8K else"},
      {8192.1, 4320.1, "8K else"},
      {10000, 100, "else"},
      {0, 0, "else"},  // unknown
      {kNaN, 576, "else"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Applying("resProfiles", Numbers({"uncroppedsrcwidth", "uncroppedsrcheight"}, {c.w, c.h})), c.applying)
        << c.w << "x" << c.h;
  EXPECT_EQ(Applying("resProfiles", Numbers({}, {})), "else");
}

// Rates are upper limits with a small tolerance: 24.1 is still 24p, 25 is not, and 120.2 is past
// the last limit. A rate of 0 is read as 1000000, which lies above them all, so just else is left.
TEST(ApplianceClassification, FrameRate) {
  const struct {
    double fps;
    const char* applying;
  } cases[] = {
      {23.976, "24p 25p 30p 48p 50p 60p 72p 100p 120p else"},
      {24.1, "24p 25p 30p 48p 50p 60p 72p 100p 120p else"},
      {25, "25p 30p 48p 50p 60p 72p 100p 120p else"},
      {59.94, "60p 72p 100p 120p else"},
      {120.2, "else"},
      {0, "else"},
      {kNaN, "else"},
  };
  for (const auto& c : cases) EXPECT_EQ(Applying("fpsProfiles", Numbers({"srcfps"}, {c.fps})), c.applying) << c.fps;
  EXPECT_EQ(Applying("fpsProfiles", Numbers({}, {})), "else");
}

TEST(ApplianceClassification, AspectRatio) {
  const struct {
    double ar;
    const char* applying;
  } cases[] = {
      {2.40, "2.39 2.35 2.20 2.00 1.85 1.77 1.33 else"},
      {1.78, "1.77 1.33 else"},
      {2.755, "2.76 2.55 2.39 2.35 2.20 2.00 1.85 1.77 1.33 else"},
      {1.3249, "else"},
      {kNaN, "else"},
  };
  for (const auto& c : cases) EXPECT_EQ(Applying("arProfiles", Numbers({"profilear"}, {c.ar})), c.applying) << c.ar;
  EXPECT_EQ(Applying("arProfiles", Numbers({}, {})), "else");
}

// The index selects one gamut and the smaller ones follow: 4 starts at 2020, 2 at 709 and 0 at
// 601.
TEST(ApplianceClassification, Gamut) {
  EXPECT_EQ(Applying("gamutProfiles", Numbers({"gamutindex"}, {2})), "709 Pal 601 else");
  EXPECT_EQ(Applying("gamutProfiles", Numbers({"gamutindex"}, {4})), "2020 Dci 709 Pal 601 else");
  EXPECT_EQ(Applying("gamutProfiles", Numbers({"gamutindex"}, {0})), "601 else");
  // A missing index must not be taken for 0, because 0 already stands for 601.
  EXPECT_EQ(Applying("gamutProfiles", Numbers({}, {})), "else");
  EXPECT_EQ(Applying("gamutProfiles", Numbers({"gamutindex"}, {kNaN})), "else");
}

// Unlike the other categories these are separate choices: Sdr or Hdr, 2d or 3d, 8bit or 10bit,
// with Pq or Hlg added for an HDR signal.
TEST(ApplianceClassification, Flags) {
  EXPECT_EQ(Applying("flagProfiles", Flags({"hdr", "hlg"}, {1, 0})), "Hdr Pq 2d 8bit");
  // Any non-zero flag counts as set, so -1 and 7 behave like 1.
  EXPECT_EQ(Applying("flagProfiles", Flags({"hdr", "hlg"}, {-1, 7})), "Hdr Hlg 2d 8bit");
  // Without hdr the hlg flag has no effect: the signal stays Sdr and gets neither Hlg nor Pq.
  EXPECT_EQ(Applying("flagProfiles", Flags({"hlg", "3d", "srcinterlaced"}, {1, 1, 1})), "Sdr 3d 8bit Interlaced");
  // With nothing reported the flags read as false and the bit depth falls to 8bit.
  EXPECT_EQ(Applying("flagProfiles", Flags({}, {})), "Sdr 2d 8bit");
  EXPECT_EQ(Applying("flagProfiles", Numbers({"srcbits"}, {10})), "Sdr 2d 10bit");
  EXPECT_EQ(Applying("flagProfiles", Numbers({"srcbits"}, {8})), "Sdr 2d 8bit");
  // Neither bit-depth profile for a value that is not a number.
  EXPECT_EQ(Applying("flagProfiles", Numbers({"srcbits"}, {kNaN})), "Sdr 2d");
}

TEST(ApplianceClassification, RepeatedNamesAndCase) {
  // First entry for the frame rate, aspect ratio, gamut and bit depth...
  SignalProperties p = Numbers({"srcfps", "srcfps", "profilear", "profilear", "gamutindex", "gamutindex", "srcbits",
                                "srcbits"},
                               {25, 60, 1.78, 2.40, 2, 4, 10, 8});
  EXPECT_EQ(p.fps, 25);
  EXPECT_EQ(p.aspect, 1.78);
  EXPECT_EQ(p.gamut, 2);
  EXPECT_EQ(p.bits, 10);
  // ... also when the first is 0, which reads as unknown.
  EXPECT_EQ(Numbers({"srcfps", "srcfps"}, {0, 25}).fps, 1000000);
  // The last for the sizes and the flags.
  p = Numbers({"uncroppedsrcwidth", "uncroppedsrcheight", "uncroppedsrcwidth", "uncroppedsrcheight"},
              {720, 576, 1920, 0});
  EXPECT_EQ(p.width, 1920);
  // The later 0 replaces 576 and only then becomes the large number used for an unknown size; the
  // earlier height is not brought back.
  EXPECT_EQ(p.height, 1000000);
  // One flag goes from 1 to 0 and the other from 0 to 1, which tells "the last one wins" apart
  // from "any set one wins".
  p = Flags({"hdr", "hdr", "3d", "3d"}, {1, 0, 0, 1});
  EXPECT_FALSE(p.hdr);
  EXPECT_TRUE(p.is3d);
  // Names are compared exactly.
  p = ReadSignalProperties({"SRCFPS", "srcFps", ""}, std::vector<double>{25, 25, 25}.data(), {"HDR"},
                           std::vector<int32_t>{1}.data());
  EXPECT_EQ(p.fps, 1000000);
  EXPECT_FALSE(p.hdr);
  // Lists without arrays read as absent.
  p = ReadSignalProperties({"srcfps"}, nullptr, {"hdr"}, nullptr);
  EXPECT_EQ(p.fps, 1000000);
  EXPECT_FALSE(p.hdr);
}

// A default SignalProperties is enough, since these ids get no answer whatever the signal is. The
// id must match in case and belong to the category it is asked under.
TEST(ApplianceClassification, OnlyTheTablesIdsAreClassified) {
  SignalProperties p;
  EXPECT_FALSE(SignalProfileApplies("resProfiles", "resProfiles_custom", p).has_value());
  EXPECT_FALSE(SignalProfileApplies("resProfiles", "RESPROFILES_ELSE", p).has_value());
  EXPECT_FALSE(SignalProfileApplies("fpsProfiles", "resProfiles_else", p).has_value());
  EXPECT_EQ(SignalCategories(),
            (std::vector<AnsiString>{"resProfiles", "fpsProfiles", "arProfiles", "gamutProfiles", "flagProfiles"}));
}

// Adds to the appliance tree a settings handle that points at it, as a host would pass to the
// re-check.
class ApplianceRecheck : public ApplianceTest {
 protected:
  // The base class creates root_, so it has to run before the handle can take it.
  void SetUp() override {
    ApplianceTest::SetUp();
    ResetGeometryCacheForTesting();
    handle_.FSettings = root_;
  }
  // Resets the cache while the counting Env is still current; the base class then puts the
  // previous one back.
  void TearDown() override {
    ResetGeometryCacheForTesting();
    ApplianceTest::TearDown();
  }
  // The handle holds bare pointers into numbers_ and flags_, so the lists are moved into the
  // members before the pointers are taken. Changing an element afterwards is seen by the handle,
  // but resizing a vector could leave it with a stale pointer. Omitted flag lists replace earlier
  // ones with empty ones.
  void Report(std::vector<AnsiString> numberNames, std::vector<double> numbers, std::vector<AnsiString> boolNames = {},
              std::vector<int32_t> flags = {}) {
    numbers_ = std::move(numbers);
    flags_ = std::move(flags);
    handle_.FNumberNames = std::move(numberNames);
    handle_.FBoolNames = std::move(boolNames);
    handle_.FNumberValues = numbers_.data();
    handle_.FBoolValues = flags_.data();
  }
  // The ids of the category's profiles whose flag is set.
  std::string Active(const std::string& category) {
    // The category folder must exist, as it is used without a check. Ids come out in folder order.
    Ref<IFolder> c = Folder("profiles\\" + category);
    std::string out;
    for (int32_t i = 0; i < c->FolderCount(); ++i)
      if (c->GetFolder(i)->IsTarnProfileActive()) out += (out.empty() ? "" : " ") + c->GetFolder(i)->GetID();
    return out;
  }

  TSettingsHandle handle_;
  std::vector<double> numbers_;
  std::vector<int32_t> flags_;
};

// The result of a re-check says whether at least one flag changed, not whether a profile applies.
// Even a handle without signal data causes a change the first time, because the profiles for an
// unknown signal get set.
TEST_F(ApplianceRecheck, TheFirstRecheckChangesFlagsAndARepeatChangesNone) {
  EXPECT_EQ(Active("resProfiles"), "");  // flags start cleared
  EXPECT_TRUE(RecheckApplianceProfiles(handle_));
  EXPECT_EQ(Active("resProfiles"), "resProfiles_else");
  EXPECT_EQ(Active("flagProfiles"), "flagProfiles_Sdr flagProfiles_2d flagProfiles_8bit");
  EXPECT_FALSE(RecheckApplianceProfiles(handle_));

  // The host updates its arrays in place; the next re-check reads them.
  Report({"uncroppedsrcwidth", "uncroppedsrcheight", "srcfps"}, {1920, 1080, 23.976}, {"hdr"}, {1});
  EXPECT_TRUE(RecheckApplianceProfiles(handle_));
  EXPECT_EQ(Active("resProfiles"), "resProfiles_1080 resProfiles_4K resProfiles_8K resProfiles_else");
  EXPECT_EQ(Active("flagProfiles"), "flagProfiles_Hdr flagProfiles_Pq flagProfiles_2d flagProfiles_8bit");
  // Slot 2 is srcfps, and the handle still points at this array. Going from 23.976 to 59.94 clears
  // 24p, 25p, 30p, 48p and 50p, so the re-check reports a change.
  numbers_[2] = 59.94;
  EXPECT_TRUE(RecheckApplianceProfiles(handle_));
  EXPECT_EQ(Active("fpsProfiles"),
            "fpsProfiles_60p fpsProfiles_72p fpsProfiles_100p fpsProfiles_120p fpsProfiles_else");
  EXPECT_FALSE(RecheckApplianceProfiles(handle_));
}

// One added folder is set and the other is not, so the test would notice the re-check clearing a
// foreign flag as well as setting one.
TEST_F(ApplianceRecheck, FoldersOutsideTheTableKeepTheirFlags) {
  Ref<IFolder> res = Folder("profiles\\resProfiles");
  res->AddFolder(MakeRef<TISimpleFolder>("resProfiles_custom", u"Custom", "NoneTab", 1, 1, u"", "", nullptr));
  res->AddFolder(MakeRef<TISimpleFolder>("resProfiles_other", u"Other", "NoneTab", 1, 1, u"", "", nullptr));
  Folder("profiles\\resProfiles\\resProfiles_custom")->SetTarnProfileActive(true);
  // A folder of the selectable categories is no signal profile either.
  Folder("profiles\\sourceProfiles\\sourceProfiles_profile2")->SetTarnProfileActive(true);
  for (int i = 0; i < 2; ++i) {
    RecheckApplianceProfiles(handle_);
    EXPECT_EQ(Active("resProfiles"), "resProfiles_else resProfiles_custom");
    EXPECT_EQ(Active("sourceProfiles"), "sourceProfiles_profile2");
  }
}

// The missing frame rate category comes before the gamut category, so correct gamut flags show
// that the re-check carries on past the gap.
TEST_F(ApplianceRecheck, MissingCategoriesAreSkipped) {
  ASSERT_TRUE(Folder("profiles")->DeleteFolder("fpsProfiles"));
  Report({"srcfps", "gamutindex"}, {25, 2});
  EXPECT_TRUE(RecheckApplianceProfiles(handle_));
  EXPECT_EQ(Active("gamutProfiles"), "gamutProfiles_709 gamutProfiles_Pal gamutProfiles_601 gamutProfiles_else");

  // With no profiles folder, or no settings at all, there is no flag to change and the result is
  // false.
  ASSERT_TRUE(root_->DeleteFolder("profiles"));
  EXPECT_FALSE(RecheckApplianceProfiles(handle_));
  handle_.FSettings = nullptr;
  EXPECT_FALSE(RecheckApplianceProfiles(handle_));
}

TEST_F(ApplianceRecheck, TheGeometryCacheIsCleanedOnceAtTheFirstRecheck) {
  EXPECT_EQ(env_.threadsStarted, 0);
  RecheckApplianceProfiles(handle_);
  EXPECT_EQ(env_.threadsStarted, 1);
  RecheckApplianceProfiles(handle_);
  TSettingsHandle other;
  // A second handle with its own tree starts no further thread: the cleaning is tied to the
  // process, not to the handle.
  other.FSettings = CreateDefaultSettings(CatalogueEdition::Appliance);
  RecheckApplianceProfiles(other);
  EXPECT_EQ(env_.threadsStarted, 1);
}

}  // namespace
}  // namespace orl::appliancetest
