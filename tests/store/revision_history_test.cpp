// The history beside the settings file where the platform refuses links, and the
// bounds as the environment and the registry set them.
#include <gtest/gtest.h>

#include "store/blob_header.h"
#include "store/save_settings.h"
#include "store/stored_copies.h"
#include "tests/store/store_test_support.h"

namespace orl {
namespace {

using storetest::ReadBytes;
using storetest::RecordingEnv;
using storetest::TempFolder;
using storetest::Tree;

// Links fail as they do across volumes; everything else is the system's.
class NoLinksEnv : public RecordingEnv {
 public:
  int linkAttempts = 0;
  bool LinkFile(const WideString&, const WideString&) override {
    ++linkAttempts;
    return false;
  }
};

void ClearBounds() {
  Env::Default()->RegRemoveValue(RegistryHive::CurrentUser, kSettingsKey, kHistoryRevisionsValue);
  Env::Default()->RegRemoveValue(RegistryHive::CurrentUser, kSettingsKey, kHistoryKibValue);
}

TEST(RevisionHistory, RefusedLinksLeaveSavesWholeAndAreReportedOnce) {
  TempFolder dir;
  ClearBounds();
  NoLinksEnv env;
  ScopedEnv scoped(&env);
  TSettingsHandle h;
  h.FFileName = dir.Wide("settings.bin");
  h.FSettings = Tree(u"[folder\\root\\root\\\\\\\\][folder\\a\\a\\ATab\\1\\1\\help][/folder][/folder]");
  ASSERT_TRUE(h.FSettings);
  for (int i = 0; i < 3; ++i) SaveSettings(h);

  // Every save reached the file; the two that replaced one tried to link it.
  const Bytes file = ReadBytes(dir.path() / "settings.bin");
  EXPECT_TRUE(IsSettingsBlob(file));
  EXPECT_EQ(BlobRevision(file), 4);
  EXPECT_EQ(env.linkAttempts, 2);
  EXPECT_TRUE(ListKeptRevisions(h.FFileName).empty());
  int notes = 0;
  for (const std::string& line : env.debugLines) notes += line.find("without history") != std::string::npos;
  EXPECT_EQ(notes, 1);
  Env::Default()->RegRemoveValue(RegistryHive::CurrentUser, kSettingsKey, kSettingsValue);
}

TEST(RevisionHistory, BoundsComeFromTheEnvironmentBeforeTheRegistry) {
  struct Case {
    const char* revisionsVar;  // null: not set
    int64_t registryRevisions;  // -1: no value
    const char* kibVar;
    uint32_t expectedRevisions;
    uint64_t expectedBytes;
  };
  const Case cases[] = {
      {nullptr, -1, nullptr, 50, 32ull << 20},
      {"7", 9, "100", 7, 100 * 1024},
      {nullptr, 9, nullptr, 9, 32ull << 20},
      {"0", 9, nullptr, 0, 32ull << 20},
      {"many", 9, "-3", 9, 32ull << 20},  // no number: the next source decides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.revisionsVar ? c.revisionsVar : "-") + " " + std::to_string(c.registryRevisions));
    ClearBounds();
    RecordingEnv env;
    if (c.revisionsVar) env.envVars[kHistoryRevisionsVariable] = c.revisionsVar;
    if (c.kibVar) env.envVars[kHistoryKibVariable] = c.kibVar;
    if (c.registryRevisions >= 0) {
      const uint32_t v = static_cast<uint32_t>(c.registryRevisions);
      Bytes dword{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
                  static_cast<char>(v >> 24)};
      ASSERT_TRUE(Env::Default()->RegWriteValue(RegistryHive::CurrentUser, kSettingsKey, kHistoryRevisionsValue,
                                                RegistryType::DWord, dword));
    }
    ScopedEnv scoped(&env);
    const HistoryBounds b = ReadHistoryBounds();
    EXPECT_EQ(b.revisions, c.expectedRevisions);
    EXPECT_EQ(b.bytes, c.expectedBytes);
  }
  ClearBounds();
}

}  // namespace
}  // namespace orl
