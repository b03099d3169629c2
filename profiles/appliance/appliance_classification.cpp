// The classification table of the signal profiles.
#include "profiles/appliance/appliance_classification.h"

#include <string_view>

namespace orl {

namespace {

// What a profile's condition tests. The thresholds lie a little beyond the nominal
// figures (1080.1 for 1080 lines, 23.976 fps counts as 24p, 2.345 for 2.35:1), so that
// rounding in the reported properties does not move a source to the next profile.
enum class Test {
  kAlways,
  kSizeAtMost,    // W <= a and H <= b
  kFpsAtMost,     // F <= a
  kAspectAtLeast, // A >= a
  kGamutAtLeast,  // G >= a
  kBitsAtMost,    // B <= a
  kBitsAbove,     // B > a
  kSdr,           // not hdr
  kHdr,           // hdr
  kPq,            // hdr and not hlg
  kHlg,           // hdr and hlg
  k2d,            // not 3d
  k3d,            // 3d
  kInterlaced,    // srcinterlaced
};

struct Row {
  std::string_view category;
  std::string_view id;
  Test test;
  double a = 0;
  double b = 0;
};

constexpr Row kTable[] = {
    {"resProfiles", "resProfiles_SD", Test::kSizeAtMost, 1050.1, 576.1},
    {"resProfiles", "resProfiles_720", Test::kSizeAtMost, 1280.1, 720.1},
    {"resProfiles", "resProfiles_1080", Test::kSizeAtMost, 2048.1, 1080.1},
    {"resProfiles", "resProfiles_4K", Test::kSizeAtMost, 4096.1, 2160.1},
    {"resProfiles", "resProfiles_8K", Test::kSizeAtMost, 8192.1, 4320.1},
    {"resProfiles", "resProfiles_else", Test::kAlways},
    {"fpsProfiles", "fpsProfiles_24p", Test::kFpsAtMost, 24.1},
    {"fpsProfiles", "fpsProfiles_25p", Test::kFpsAtMost, 25.1},
    {"fpsProfiles", "fpsProfiles_30p", Test::kFpsAtMost, 30.1},
    {"fpsProfiles", "fpsProfiles_48p", Test::kFpsAtMost, 48.1},
    {"fpsProfiles", "fpsProfiles_50p", Test::kFpsAtMost, 50.1},
    {"fpsProfiles", "fpsProfiles_60p", Test::kFpsAtMost, 60.1},
    {"fpsProfiles", "fpsProfiles_72p", Test::kFpsAtMost, 72.1},
    {"fpsProfiles", "fpsProfiles_100p", Test::kFpsAtMost, 100.1},
    {"fpsProfiles", "fpsProfiles_120p", Test::kFpsAtMost, 120.1},
    {"fpsProfiles", "fpsProfiles_else", Test::kAlways},
    {"arProfiles", "arProfiles_2.76", Test::kAspectAtLeast, 2.755},
    {"arProfiles", "arProfiles_2.55", Test::kAspectAtLeast, 2.545},
    {"arProfiles", "arProfiles_2.39", Test::kAspectAtLeast, 2.385},
    {"arProfiles", "arProfiles_2.35", Test::kAspectAtLeast, 2.345},
    {"arProfiles", "arProfiles_2.20", Test::kAspectAtLeast, 2.195},
    {"arProfiles", "arProfiles_2.00", Test::kAspectAtLeast, 1.995},
    {"arProfiles", "arProfiles_1.85", Test::kAspectAtLeast, 1.845},
    {"arProfiles", "arProfiles_1.77", Test::kAspectAtLeast, 1.765},
    {"arProfiles", "arProfiles_1.33", Test::kAspectAtLeast, 1.325},
    {"arProfiles", "arProfiles_else", Test::kAlways},
    {"gamutProfiles", "gamutProfiles_2020", Test::kGamutAtLeast, 3.9999},
    {"gamutProfiles", "gamutProfiles_Dci", Test::kGamutAtLeast, 2.9999},
    {"gamutProfiles", "gamutProfiles_709", Test::kGamutAtLeast, 1.9999},
    {"gamutProfiles", "gamutProfiles_Pal", Test::kGamutAtLeast, 0.9999},
    {"gamutProfiles", "gamutProfiles_601", Test::kGamutAtLeast, -0.0001},
    {"gamutProfiles", "gamutProfiles_else", Test::kAlways},
    {"flagProfiles", "flagProfiles_Sdr", Test::kSdr},
    {"flagProfiles", "flagProfiles_Hdr", Test::kHdr},
    {"flagProfiles", "flagProfiles_Pq", Test::kPq},
    {"flagProfiles", "flagProfiles_Hlg", Test::kHlg},
    {"flagProfiles", "flagProfiles_2d", Test::k2d},
    {"flagProfiles", "flagProfiles_3d", Test::k3d},
    {"flagProfiles", "flagProfiles_8bit", Test::kBitsAtMost, 8.1},
    {"flagProfiles", "flagProfiles_10bit", Test::kBitsAbove, 8.1},
    {"flagProfiles", "flagProfiles_Interlaced", Test::kInterlaced},
};

// The built-in comparisons are false for a NaN operand, as the table wants.
bool Applies(const Row& r, const SignalProperties& p) {
  switch (r.test) {
    case Test::kAlways: return true;
    case Test::kSizeAtMost: return p.width <= r.a && p.height <= r.b;
    case Test::kFpsAtMost: return p.fps <= r.a;
    case Test::kAspectAtLeast: return p.aspect >= r.a;
    case Test::kGamutAtLeast: return p.gamut >= r.a;
    case Test::kBitsAtMost: return p.bits <= r.a;
    case Test::kBitsAbove: return p.bits > r.a;
    case Test::kSdr: return !p.hdr;
    case Test::kHdr: return p.hdr;
    case Test::kPq: return p.hdr && !p.hlg;
    case Test::kHlg: return p.hdr && p.hlg;
    case Test::k2d: return !p.is3d;
    case Test::k3d: return p.is3d;
    case Test::kInterlaced: return p.interlaced;
  }
  return false;
}

// Sizes and the frame rate of 0 are what a host reports when it does not know them.
double UnknownIfZero(double v) { return v == 0 ? 1000000 : v; }

}  // namespace

SignalProperties ReadSignalProperties(const std::vector<AnsiString>& numberNames, const double* numberValues,
                                      const std::vector<AnsiString>& boolNames, const int32_t* boolValues) {
  SignalProperties p;
  if (numberValues) {
    bool fps = false, aspect = false, gamut = false, bits = false;
    auto first = [](bool& seen, double& field, double v) {
      if (!seen) field = v;
      seen = true;
    };
    for (size_t i = 0; i < numberNames.size(); ++i) {
      const AnsiString& name = numberNames[i];
      const double v = numberValues[i];
      if (name == "uncroppedsrcwidth") p.width = UnknownIfZero(v);
      else if (name == "uncroppedsrcheight") p.height = UnknownIfZero(v);
      else if (name == "srcfps") first(fps, p.fps, UnknownIfZero(v));
      else if (name == "profilear") first(aspect, p.aspect, v);
      else if (name == "gamutindex") first(gamut, p.gamut, v);
      else if (name == "srcbits") first(bits, p.bits, v);
    }
  }
  if (boolValues) {
    for (size_t i = 0; i < boolNames.size(); ++i) {
      const AnsiString& name = boolNames[i];
      const bool v = boolValues[i] != 0;
      if (name == "hdr") p.hdr = v;
      else if (name == "hlg") p.hlg = v;
      else if (name == "3d") p.is3d = v;
      else if (name == "srcinterlaced") p.interlaced = v;
    }
  }
  return p;
}

const std::vector<AnsiString>& SignalCategories() {
  static const std::vector<AnsiString> kCategories{"resProfiles", "fpsProfiles", "arProfiles", "gamutProfiles",
                                                   "flagProfiles"};
  return kCategories;
}

std::optional<bool> SignalProfileApplies(const AnsiString& category, const AnsiString& profileId,
                                         const SignalProperties& p) {
  for (const Row& r : kTable)
    if (r.category == category && r.id == profileId) return Applies(r, p);
  return std::nullopt;
}

}  // namespace orl
