// The version a host is built with (the header's macros) against the version of the
// library it loaded (the exports): the two agree for a matching pair, and the
// compatibility test accepts only the same major version at the same or a later number.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "orlSettings.h"

namespace {

TEST(Version, LoadedLibraryMatchesTheHeaderInNumberAndText) {
  EXPECT_EQ(orlSettings_GetVersion(), uint32_t(ORLSETTINGS_VERSION_NUMBER));
  ASSERT_NE(orlSettings_GetVersionText(), nullptr);
  EXPECT_STREQ(orlSettings_GetVersionText(), ORLSETTINGS_VERSION);
  char parts[32];
  std::snprintf(parts, sizeof parts, "%u.%u.%u", orlSettings_GetVersion() >> 16, (orlSettings_GetVersion() >> 8) & 0xFF,
                orlSettings_GetVersion() & 0xFF);
  EXPECT_EQ(std::string(parts), ORLSETTINGS_VERSION);
}

TEST(Version, CompatibleMeansSameMajorAndNotOlder) {
  const uint32_t own = ORLSETTINGS_VERSION_NUMBER;
  const struct {
    uint32_t library;
    bool compatible;
  } cases[] = {
      {own, true},
      {own + 1, true},                             // a later patch
      {own + 0x100, true},                         // a later minor version
      {own + 0x10000, false},                      // the next major version
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bool(ORLSETTINGS_VERSION_COMPATIBLE(c.library)), c.compatible) << std::hex << c.library;
  }
  if (own & 0xFFFFu) EXPECT_FALSE(ORLSETTINGS_VERSION_COMPATIBLE(own - 1)) << "an older library";
  if (own >= 0x10000u) EXPECT_FALSE(ORLSETTINGS_VERSION_COMPATIBLE(own - 0x10000u)) << "the previous major version";
}

}  // namespace
