// The appliance's fixed classification of the incoming signal: which signal profiles
// (below "profiles" in the categories resProfiles, fpsProfiles, arProfiles,
// gamutProfiles and flagProfiles) apply to the video being played.
//
// The conditions of a category overlap on purpose ("1080p (or Lower)" applies to every
// source up to 1080p); the value lookup takes the first active profile holding a page.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/text_types.h"

namespace orl {

// The video properties the classification reads, each with the value it takes when the
// host does not report it.
struct SignalProperties {
  double width = 1000000;   // uncroppedsrcwidth; 0 also counts as unknown
  double height = 1000000;  // uncroppedsrcheight; 0 also counts as unknown
  double fps = 1000000;     // srcfps; 0 also counts as unknown
  double aspect = 0;        // profilear
  double gamut = -1;        // gamutindex: 0 SMPTE C, 1 EBU/PAL, 2 BT.709, 3 DCI-P3, 4 BT.2020
  double bits = 0;          // srcbits
  bool hdr = false;
  bool hlg = false;
  bool is3d = false;
  bool interlaced = false;
};

// Reads the properties from the host's lists (names compared exactly). When a name is
// listed twice, the first entry counts for srcfps, profilear, gamutindex and srcbits,
// the last one for the two sizes and the four flags. A null array reads as absent.
// The arrays must be at least as long as their name lists (the host's promise).
SignalProperties ReadSignalProperties(const std::vector<AnsiString>& numberNames, const double* numberValues,
                                      const std::vector<AnsiString>& boolNames, const int32_t* boolValues);

// The signal categories in the order they are classified.
const std::vector<AnsiString>& SignalCategories();

// Whether the profile with that id (compared exactly) of the category applies; none when
// the id is not one of the category's profiles. Comparisons with a value that is not a
// number are false.
std::optional<bool> SignalProfileApplies(const AnsiString& category, const AnsiString& profileId,
                                         const SignalProperties& p);

}  // namespace orl
