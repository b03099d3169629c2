// Registry values of the system's Env: the real registry on Windows, the value-file
// tree under ORL_REGISTRY_ROOT elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/platform/platform_test_support.h"

namespace orl {
namespace {

// Writes, reads, lists and removes registry values through the system's Env, below a key that the
// fixture makes its own with a random number. The fixture holds the Env and that key, Key()
// derives sub keys from it, and the tests read back through the same paths to check bytes, type,
// spelling and listing. The last test looks at the files behind the values where a folder tree
// serves as the registry.
constexpr auto HKCU = RegistryHive::CurrentUser;
constexpr auto HKLM = RegistryHive::LocalMachine;

class Registry : public ::testing::Test {
 protected:
  // A key of its own per run, so that runs and programs never meet.
  Registry() : key_(u"Software\\orlSettings platform tests\\run" + Utf8ToWide(std::to_string(env_->Random()))) {}
  WideString Key(const char* sub = "") const {
    return *sub ? key_ + u"\\" + Utf8ToWide(sub) : key_;
  }
  // Has to stay declared before key_: members are initialised in declaration order, and the
  // initialiser of key_ already calls env_->Random().
  Env* env_ = Env::Default();
  WideString key_;
};

TEST_F(Registry, ValuesRoundTripWithTheirType) {
  // The length is given because the blob holds NULs: 4 letters and 6 bytes make 10, while a plain
  // C string would end after 5.
  const Bytes blob("ocfg\x01\x00\x00\x00\x00\xFF", 10);
  ASSERT_TRUE(env_->RegWriteValue(HKCU, Key(), u"Settings", RegistryType::Binary, blob));
  ASSERT_TRUE(env_->RegWriteValue(HKCU, Key(), u"Count", RegistryType::DWord, Bytes("\x07\x00\x00\x00", 4)));
  Bytes data;
  RegistryType type = RegistryType::None;
  ASSERT_TRUE(env_->RegReadValue(HKCU, Key(), u"Settings", &data, &type));
  EXPECT_EQ(data, blob);
  EXPECT_EQ(type, RegistryType::Binary);
  ASSERT_TRUE(env_->RegReadValue(HKCU, Key(), u"Count", &data, &type));
  EXPECT_EQ(data, Bytes("\x07\x00\x00\x00", 4));
  EXPECT_EQ(type, RegistryType::DWord);

  // Overwriting replaces bytes and type; an empty value stays a value.
  ASSERT_TRUE(env_->RegWriteValue(HKCU, Key(), u"Settings", RegistryType::Binary, ""));
  // data and type still hold Count's four bytes and DWord here, so the checks notice a read that
  // succeeds but leaves its outputs as they were.
  ASSERT_TRUE(env_->RegReadValue(HKCU, Key(), u"Settings", &data, &type));
  EXPECT_EQ(data, "");
  EXPECT_EQ(type, RegistryType::Binary);
}

TEST_F(Registry, AbsentKeysAndValues) {
  Bytes data = "untouched";
  EXPECT_FALSE(env_->RegReadValue(HKCU, Key(), u"Settings", &data, nullptr));
  ASSERT_TRUE(env_->RegWriteValue(HKCU, Key(), u"Present", RegistryType::Binary, "1"));
  // The key exists by now, so this is the second way to miss: a known key without that value.
  // Either way data must stay as it was.
  EXPECT_FALSE(env_->RegReadValue(HKCU, Key(), u"Absent", &data, nullptr));
  EXPECT_EQ(data, "untouched");
  // The hives are separate.
  EXPECT_FALSE(env_->RegReadValue(HKLM, Key(), u"Present", &data, nullptr));
  std::vector<WideString> keys;
  EXPECT_FALSE(env_->RegEnumSubKeys(HKCU, Key("missing"), &keys));
  EXPECT_FALSE(env_->RegRemoveValue(HKCU, Key(), u"Absent"));
}

TEST_F(Registry, NamesMatchWithoutRegardToCase) {
  ASSERT_TRUE(env_->RegWriteValue(HKCU, Key("Orlenta"), u"Settings", RegistryType::Binary, "first"));
  WideString upper = key_;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; });
  // Key path and value name both differ in case from the first write, yet must lead to the same
  // value, which a third spelling then reads as "second".
  ASSERT_TRUE(env_->RegWriteValue(HKCU, upper + u"\\ORLENTA", u"SETTINGS", RegistryType::Binary, "second"));
  Bytes data;
  ASSERT_TRUE(env_->RegReadValue(HKCU, Key("orlenta"), u"settings", &data, nullptr));
  EXPECT_EQ(data, "second");
  std::vector<WideString> keys;
  ASSERT_TRUE(env_->RegEnumSubKeys(HKCU, Key(), &keys));
  EXPECT_EQ(keys, std::vector<WideString>{u"Orlenta"});  // one key, first spelling kept
}

TEST_F(Registry, SubKeysAndRemoval) {
  for (const char* sub : {"DEL4093", "ACR0001", "5&2c0d0a6&0&UID4352"}) {
    // Nothing is written into the sub key itself, only one level below it, so the listing also
    // shows that a write creates the keys on its way.
    ASSERT_TRUE(env_->RegWriteValue(HKLM, Key(sub) + u"\\Device Parameters", u"EDID", RegistryType::Binary, "e"));
  }
  ASSERT_TRUE(env_->RegWriteValue(HKLM, Key(), u"NotAKey", RegistryType::String, "v"));
  std::vector<WideString> keys;
  ASSERT_TRUE(env_->RegEnumSubKeys(HKLM, Key(), &keys));
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<WideString>{u"5&2c0d0a6&0&UID4352", u"ACR0001", u"DEL4093"}));
  // keys enters with three names, so an empty result also means that the list was cleared.
  ASSERT_TRUE(env_->RegEnumSubKeys(HKLM, Key("DEL4093") + u"\\Device Parameters", &keys));
  EXPECT_TRUE(keys.empty());

  EXPECT_TRUE(env_->RegRemoveValue(HKLM, Key(), u"NotAKey"));
  EXPECT_FALSE(env_->RegReadValue(HKLM, Key(), u"NotAKey", nullptr, nullptr));
  EXPECT_FALSE(env_->RegRemoveValue(HKLM, Key(), u"NotAKey"));
}

// Names that are awkward as file names: the default value, separators, escapes.
TEST_F(Registry, AnyValueNameRoundTrips) {
  const std::vector<WideString> names = {u"", u"a/b", u"100%", u".hidden", u"..", u"Grad \u00B0", u"tab\there"};
  for (size_t i = 0; i < names.size(); ++i) {
    ASSERT_TRUE(env_->RegWriteValue(HKCU, Key(), names[i], RegistryType::String, std::to_string(i)));
  }
  // Reading waits until every name is written: if "" and ".." shared a place, index 4 would have
  // replaced index 0 and the first read would show it.
  for (size_t i = 0; i < names.size(); ++i) {
    Bytes data;
    ASSERT_TRUE(env_->RegReadValue(HKCU, Key(), names[i], &data, nullptr)) << WideToUtf8(names[i]);
    EXPECT_EQ(data, std::to_string(i)) << WideToUtf8(names[i]);
  }
  std::vector<WideString> keys;
  ASSERT_TRUE(env_->RegEnumSubKeys(HKCU, Key(), &keys));
  EXPECT_TRUE(keys.empty());
}

// Where the registry is a folder tree, it lives under the root the tests name, each
// value one file, with no temporary files left over.
TEST_F(Registry, FolderTreeLivesUnderTheConfiguredRoot) {
  std::string root = env_->GetEnvVar("ORL_REGISTRY_ROOT");
  if (env_->PathSeparator() != u'/' || root.empty()) GTEST_SKIP() << "the real registry";
  ASSERT_TRUE(env_->RegWriteValue(HKCU, Key("Orlenta"), u"Settings", RegistryType::Binary, "blob"));
  ASSERT_TRUE(env_->RegWriteValue(HKCU, Key("Orlenta"), u"Settings", RegistryType::Binary, "blob2"));
  WideString folder = Utf8ToWide(root) + u"/HKCU/" + key_ + u"/Orlenta";
  std::replace(folder.begin(), folder.end(), u'\\', u'/');
  std::vector<DirEntry> entries;
  ASSERT_TRUE(env_->ListFolder(folder, &entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, u"Settings");
  Bytes raw;
  ASSERT_TRUE(env_->ReadFile(folder + u"/Settings", &raw));
  // Four bytes of type, low byte first, then the data: 4 + 5 = 9. The literal is split because b
  // is a hex digit and would otherwise be read as part of the last escape.
  EXPECT_EQ(raw, Bytes("\x03\x00\x00\x00" "blob2", 9));
  // The values are the user's alone: key folders 0700, value files 0600.
  namespace fs = std::filesystem;
  const fs::path value = fs::path(folder) / "Settings";
  EXPECT_EQ(fs::status(value).permissions() & fs::perms::mask, fs::perms(0600));
  EXPECT_EQ(fs::status(value.parent_path()).permissions() & fs::perms::mask, fs::perms(0700));
  EXPECT_EQ(fs::status(value.parent_path().parent_path()).permissions() & fs::perms::mask, fs::perms(0700));
}

}  // namespace
}  // namespace orl
