// Renderer profile groups and automatic selection through the public header: forming,
// extending, copying, deleting and activating, the revision and save rules, the rule
// inputs and the re-check, and groups surviving a save and a load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api_test_support.h"

namespace orltest {
namespace {

const char kGroup1[] = "processing\\Profile Group 1";
const char kContentType[] = "deinterlacing\\contentType";

std::string ProfileValuePath(const std::string& profile, const std::string& value = kContentType) {
  return std::string(kGroup1) + "\\" + profile + "\\" + value;
}

// "name|name|..." of a group's profiles, or of a folder's groups.
std::string Names(orlBool(ORL_CALL* enumerate)(orlHandle, const orlChar*, int32_t, orlChar*, int32_t*), orlHandle h,
                  const std::string& path) {
  std::string out;
  for (int32_t i = 0;; ++i) {
    orlChar buf[256];
    int32_t len = 256;
    if (!enumerate(h, T(path).c_str(), i, buf, &len)) break;
    out += (i ? "|" : "") + Narrow(buf);
  }
  return out;
}

// The ids of a folder's child folders, space-separated.
std::string ChildIds(orlHandle h, const std::string& path) {
  std::string out;
  for (int32_t i = 0;; ++i) {
    orlChar id[256], name[256], kind[64];
    int32_t idLen = 256, nameLen = 256, kindLen = 64;
    if (!orlSettings_EnumFolders(h, T(path).c_str(), i, id, name, kind, &idLen, &nameLen, &kindLen)) break;
    out += (i ? " " : "") + Narrow(id);
  }
  return out;
}

int64_t FileRevision(const std::filesystem::path& file) {
  Bytes b;
  return ReadFileBytes(file, &b) ? RevisionOf(b) : -1;
}

class ProfilesApiTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    h_ = std::make_unique<Handle>(SettingsFileText());
    ASSERT_TRUE(h_->get());
  }
  void TearDown() override {
    h_.reset();
    StoreTest::TearDown();
  }
  void Reload() {
    h_.reset();
    h_ = std::make_unique<Handle>(SettingsFileText());
  }
  orlHandle h() { return h_->get(); }

  orlBool Create(const std::string& folder, const std::string& ids, const std::string& name, const std::string& first) {
    return orlSettings_CreateProfileGroup(h(), T(folder).c_str(), T(ids).c_str(), T(name).c_str(), T(first).c_str());
  }
  orlBool Add(const std::string& group, const std::string& name) {
    return orlSettings_AddProfile(h(), T(group).c_str(), T(name).c_str());
  }
  orlBool SetString(const std::string& path, const std::string& v) {
    return orlSettings_SetString(h(), T(path).c_str(), T(v).c_str());
  }
  orlBool IsActive(const std::string& group, const std::string& profile) {
    return orlSettings_IsProfileActive(h(), T(group).c_str(), T(profile).c_str());
  }

  std::unique_ptr<Handle> h_;
};

TEST_F(ProfilesApiTest, CreatingAGroupMovesThePagesAndSaves) {
  ASSERT_TRUE(SetString("processing\\deinterlacing\\contentType", "film"));
  const int64_t before = Revision(h());
  ASSERT_EQ(Create("processing", "deinterlacing|artifactRemoval", "", "Film"), ORL_TRUE);
  EXPECT_EQ(Revision(h()), before + 1);
  EXPECT_EQ(FileRevision(SettingsFile()), before + 1);
  EXPECT_EQ(ChildIds(h(), "processing"),
            "enhancements zoomControl ProfileRoot{deinterlacing+artifactRemoval}");
  EXPECT_EQ(Names(orlSettings_EnumProfileGroups, h(), "processing"), "Profile Group 1");
  EXPECT_EQ(Names(orlSettings_EnumProfiles, h(), kGroup1), "Film");
  EXPECT_EQ(ChildIds(h(), std::string(kGroup1) + "\\Film"), "deinterlacing artifactRemoval");
  EXPECT_EQ(GetString(h(), ProfileValuePath("Film")), "film");
  EXPECT_EQ(orlSettings_IsProfileAutoselected(h(), T(kGroup1).c_str()), ORL_TRUE);
  EXPECT_FALSE(IsActive(kGroup1, "Film"));

  // The next group is numbered after the folder's existing names.
  ASSERT_TRUE(Create("processing", "enhancements", "", "Sharp"));
  EXPECT_EQ(Names(orlSettings_EnumProfileGroups, h(), "processing"), "Profile Group 1|Profile Group 2");
}

TEST_F(ProfilesApiTest, CreatingWithoutAnyExistingPageChangesNothing) {
  const int64_t before = Revision(h());
  EXPECT_FALSE(Create("processing", "nothing|neither", "", "Film"));
  EXPECT_FALSE(Create("processing", "", "", "Film"));
  EXPECT_EQ(Revision(h()), before);
  EXPECT_EQ(ChildIds(h(), "processing"), "deinterlacing artifactRemoval enhancements zoomControl");
  SetLastError(0);
  EXPECT_FALSE(Create("no\\such\\folder", "deinterlacing", "", "Film"));
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
  // Only some pages exist: the group's id still names all of them.
  ASSERT_TRUE(Create("processing", "gone|zoomControl", "Zoom", "Wide"));
  EXPECT_EQ(ChildIds(h(), "processing\\Zoom"), "Profile1{gone+zoomControl}");
}

TEST_F(ProfilesApiTest, AddDuplicateAndDeleteProfiles) {
  ASSERT_TRUE(SetString("processing\\deinterlacing\\contentType", "film"));
  ASSERT_TRUE(Create("processing", "deinterlacing|artifactRemoval", "", "Film"));
  ASSERT_TRUE(Add(kGroup1, "Second"));
  ASSERT_TRUE(Add(kGroup1, "Third"));
  EXPECT_EQ(ChildIds(h(), kGroup1),
            "Profile1{deinterlacing+artifactRemoval} Profile2{deinterlacing+artifactRemoval} "
            "Profile3{deinterlacing+artifactRemoval}");
  // New profiles hold the pages in their default state.
  EXPECT_EQ(GetString(h(), ProfileValuePath("Second")), "auto");

  const int64_t before = Revision(h());
  EXPECT_TRUE(orlSettings_DeleteProfile(h(), T(kGroup1).c_str(), T("Second").c_str()));
  EXPECT_EQ(FileRevision(SettingsFile()), before + 1);
  ASSERT_TRUE(Add(kGroup1, "Again"));
  EXPECT_EQ(ChildIds(h(), kGroup1),
            "Profile1{deinterlacing+artifactRemoval} Profile3{deinterlacing+artifactRemoval} "
            "Profile2{deinterlacing+artifactRemoval}");

  EXPECT_FALSE(orlSettings_DuplicateProfile(h(), T(kGroup1).c_str(), T("Film").c_str(), T("film").c_str()));
  ASSERT_TRUE(orlSettings_DuplicateProfile(h(), T(kGroup1).c_str(), T("Film").c_str(), T("Film 2").c_str()));
  EXPECT_EQ(GetString(h(), ProfileValuePath("Film 2")), "film");
  EXPECT_FALSE(IsActive(kGroup1, "Film 2"));
  EXPECT_EQ(Names(orlSettings_EnumProfiles, h(), kGroup1), "Film|Third|Again|Film 2");
  // A profile is also named by its id, and a group path may end with a backslash.
  EXPECT_TRUE(orlSettings_DeleteProfile(h(), T(std::string(kGroup1) + "\\").c_str(),
                                        T("Profile3{deinterlacing+artifactRemoval}").c_str()));
  EXPECT_EQ(Names(orlSettings_EnumProfiles, h(), kGroup1), "Film|Again|Film 2");
}

TEST_F(ProfilesApiTest, RenamingKeepsTheIdAndRefusesTakenNames) {
  ASSERT_TRUE(Create("processing", "deinterlacing", "", "Film"));
  ASSERT_TRUE(Add(kGroup1, "Video"));
  ASSERT_TRUE(SetString(ProfileValuePath("Video"), "video"));
  auto rename = [&](const std::string& profile, const std::string& name) {
    SetLastError(1234);
    return orlSettings_RenameProfile(h(), T(kGroup1).c_str(), T(profile).c_str(), T(name).c_str());
  };
  const int64_t before = Revision(h());
  ASSERT_TRUE(rename("Video", "Late Night"));
  EXPECT_EQ(GetLastError(), 0u);
  EXPECT_EQ(FileRevision(SettingsFile()), before + 1);
  EXPECT_EQ(Names(orlSettings_EnumProfiles, h(), kGroup1), "Film|Late Night");
  EXPECT_EQ(ChildIds(h(), kGroup1), "Profile1{deinterlacing} Profile2{deinterlacing}");
  EXPECT_EQ(GetString(h(), ProfileValuePath("Late Night")), "video");
  // Its own name in another case is a rename; also when named by id.
  ASSERT_TRUE(rename("Profile2{deinterlacing}", "LATE night"));

  struct Refused {
    const char* what;
    const char* profile;
    const char* name;
    uint32_t error;
  };
  for (const Refused& c : {Refused{"a name the group has", "LATE night", "film", ERROR_ALREADY_EXISTS},
                           Refused{"an empty name", "Film", "", ERROR_INVALID_PARAMETER},
                           Refused{"no such profile", "Video", "Other", ERROR_FILE_NOT_FOUND},
                           Refused{"a page, not a profile", "Film\\deinterlacing", "Other", ERROR_FILE_NOT_FOUND}}) {
    const int64_t revision = Revision(h());
    EXPECT_FALSE(rename(c.profile, c.name)) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
    EXPECT_EQ(Revision(h()), revision) << c.what;
  }
  EXPECT_EQ(Names(orlSettings_EnumProfiles, h(), kGroup1), "Film|LATE night");
  // A name used in another group is no obstacle.
  ASSERT_TRUE(Create("rendering", "smoothMotion", "Motion", "Smooth"));
  EXPECT_TRUE(orlSettings_RenameProfile(h(), T("rendering\\Motion").c_str(), T("Smooth").c_str(), T("Film").c_str()));

  Reload();
  EXPECT_EQ(Names(orlSettings_EnumProfiles, h(), kGroup1), "Film|LATE night");
  EXPECT_EQ(GetString(h(), ProfileValuePath("late night")), "video");
}

TEST_F(ProfilesApiTest, TheLastProfileGoesOnlyWithItsGroup) {
  ASSERT_TRUE(Create("processing", "artifactRemoval", "Deband", "Strong"));
  ASSERT_TRUE(orlSettings_SetInteger(h(), T("processing\\Deband\\Strong\\artifactRemoval\\debandLevel").c_str(), 2));
  SetLastError(1234);
  EXPECT_FALSE(orlSettings_DeleteProfile(h(), T("processing\\Deband").c_str(), T("Strong").c_str()));
  EXPECT_EQ(GetLastError(), 1234u);
  ASSERT_TRUE(Add("processing\\Deband", "Weak"));
  EXPECT_FALSE(orlSettings_DeleteProfileGroup(h(), T("processing\\Deband").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_ACCESS_DENIED));
  ASSERT_TRUE(orlSettings_DeleteProfile(h(), T("processing\\Deband").c_str(), T("Weak").c_str()));

  const int64_t before = Revision(h());
  ASSERT_TRUE(orlSettings_DeleteProfileGroup(h(), T("processing\\Deband").c_str()));
  EXPECT_EQ(FileRevision(SettingsFile()), before + 1);
  EXPECT_EQ(ChildIds(h(), "processing"), "deinterlacing artifactRemoval enhancements zoomControl");
  int32_t level = -1;
  ASSERT_TRUE(orlSettings_GetInteger(h(), T("processing\\artifactRemoval\\debandLevel").c_str(), &level));
  EXPECT_EQ(level, 2);
}

TEST_F(ProfilesApiTest, ActivationAndAutoselectRaiseTheRevisionWithoutSaving) {
  ASSERT_TRUE(Create("processing", "deinterlacing", "", "Film"));
  ASSERT_TRUE(Add(kGroup1, "Video"));
  ASSERT_TRUE(Create("rendering", "smoothMotion", "", "Film"));
  const int64_t saved = FileRevision(SettingsFile());
  const int64_t before = Revision(h());

  ASSERT_TRUE(orlSettings_ActivateProfile(h(), T(kGroup1).c_str(), T("Video").c_str()));
  EXPECT_EQ(Revision(h()), before + 1);
  EXPECT_TRUE(IsActive(kGroup1, "Video"));
  EXPECT_FALSE(IsActive(kGroup1, "Film"));
  // Without a group path every profile of that name in the tree is activated.
  EXPECT_TRUE(orlSettings_ActivateProfile(h(), nullptr, T("film").c_str()));
  EXPECT_EQ(Revision(h()), before + 2);
  EXPECT_TRUE(IsActive(kGroup1, "Film"));
  EXPECT_TRUE(IsActive("rendering\\Profile Group 1", "Film"));
  EXPECT_FALSE(orlSettings_ActivateProfile(h(), T("").c_str(), T("nobody").c_str()));
  EXPECT_EQ(Revision(h()), before + 2);

  ASSERT_TRUE(orlSettings_SetAutoselectProfile(h(), T(kGroup1).c_str(), 0));
  EXPECT_FALSE(orlSettings_IsProfileAutoselected(h(), T(kGroup1).c_str()));
  EXPECT_EQ(Revision(h()), before + 3);
  EXPECT_EQ(FileRevision(SettingsFile()), saved);

  // The next save writes the selection; the reset after a load turns autoselect back
  // on and makes the first profile active.
  ASSERT_TRUE(orlSettings_ActivateProfile(h(), T(kGroup1).c_str(), T("Video").c_str()));
  ASSERT_TRUE(SetString("processing\\sourceLevels", "PC"));
  Reload();
  EXPECT_TRUE(orlSettings_IsProfileAutoselected(h(), T(kGroup1).c_str()));
  EXPECT_TRUE(IsActive(kGroup1, "Film"));
  EXPECT_FALSE(IsActive(kGroup1, "Video"));
}

TEST_F(ProfilesApiTest, WrongPathsAndKinds) {
  ASSERT_TRUE(Create("processing", "deinterlacing", "", "Film"));
  struct Case {
    const char* what;
    orlBool result;
  };
  auto notFound = [&](const char* what, orlBool r) {
    EXPECT_FALSE(r) << what;
    EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_FILE_NOT_FOUND)) << what;
    SetLastError(0);
  };
  notFound("add to a plain folder", Add("processing", "x"));
  notFound("add to nothing", Add("processing\\nothing", "x"));
  notFound("profile that is a page", IsActive(kGroup1, "deinterlacing"));
  notFound("activate a missing profile", orlSettings_ActivateProfile(h(), T(kGroup1).c_str(), T("x").c_str()));
  notFound("autoselect of a profile",
           orlSettings_IsProfileAutoselected(h(), T(std::string(kGroup1) + "\\Film").c_str()));
  notFound("dissolve a plain folder", orlSettings_DeleteProfileGroup(h(), T("processing").c_str()));
  notFound("enumerate nothing", orlSettings_EnumProfiles(h(), T("nothing").c_str(), 0, nullptr, nullptr));

  orlChar buf[8];
  int32_t len = 8;
  EXPECT_FALSE(orlSettings_EnumProfileGroups(h(), T("processing").c_str(), -1, buf, &len));
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_NO_MORE_ITEMS));
  EXPECT_FALSE(orlSettings_EnumProfileGroups(h(), T("processing").c_str(), 1, buf, &len));
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_NO_MORE_ITEMS));
  // Enumerating a plain folder's groups is fine; a cut name follows the text-out rule.
  EXPECT_FALSE(orlSettings_EnumProfileGroups(h(), T("processing").c_str(), 0, buf, &len));
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_MORE_DATA));
  EXPECT_EQ(len, 16);
  EXPECT_EQ(Narrow(buf), "Profile");
  orlChar big[32];
  len = 32;
  EXPECT_TRUE(orlSettings_EnumProfileGroups(h(), T("processing").c_str(), 0, big, &len));
  EXPECT_EQ(GetLastError(), 0u);
  EXPECT_FALSE(orlSettings_AddProfile(nullptr, T(kGroup1).c_str(), T("x").c_str()));
}

TEST_F(ProfilesApiTest, RulesSelectProfilesOnRecheck) {
  ASSERT_TRUE(Create("processing", "deinterlacing", "Speed", "slow"));
  ASSERT_TRUE(Add("processing\\Speed", "Fast"));
  ASSERT_TRUE(SetString("processing\\Speed\\autoselectRules",
                        "// by frame rate\r\nIF (SrcFps > 30) and (!Interlaced) 'FAST'\r\nELSE 'slow'"));
  double numbers[] = {50.0, 1920.0};
  orlBool bools[] = {0};
  const orlChar* texts[] = {nullptr};
  orlSettings_SetProfileRuleInfos(h(), "srcfps|width", "interlaced", "file", numbers, bools, texts);
  const int64_t saved = FileRevision(SettingsFile());
  const int64_t before = Revision(h());

  orlSettings_RecheckProfiles(h());
  EXPECT_TRUE(IsActive("processing\\Speed", "Fast"));
  EXPECT_EQ(Revision(h()), before + 1);
  orlSettings_RecheckProfiles(h());
  EXPECT_EQ(Revision(h()), before + 1);

  // The host changes its values in place; the library reads them again.
  numbers[0] = 24.0;
  orlSettings_RecheckProfiles(h());
  EXPECT_TRUE(IsActive("processing\\Speed", "slow"));
  EXPECT_EQ(Revision(h()), before + 2);
  EXPECT_EQ(FileRevision(SettingsFile()), saved);

  // With automatic selection off nothing changes.
  ASSERT_TRUE(orlSettings_SetAutoselectProfile(h(), T("processing\\Speed").c_str(), 0));
  numbers[0] = 60.0;
  orlSettings_RecheckProfiles(h());
  EXPECT_TRUE(IsActive("processing\\Speed", "slow"));
}

TEST_F(ProfilesApiTest, RuleMessagesOfTheLastRecheck) {
  ASSERT_TRUE(Create("processing", "deinterlacing", "Speed", "slow"));
  ASSERT_TRUE(SetString("processing\\Speed\\autoselectRules", "if (srcfps*2+1 > 100) 'slow'"));
  double numbers[] = {50.0};
  orlSettings_SetProfileRuleInfos(h(), "srcfps", nullptr, nullptr, numbers, nullptr, nullptr);
  orlSettings_RecheckProfiles(h());
  orlChar buf[256];
  int32_t len = 256;
  ASSERT_TRUE(orlSettings_GetProfileRuleMessages(h(), buf, &len));
  EXPECT_EQ(Narrow(buf),
            "root\\processing\\ProfileRoot{deinterlacing}: Don't mix add/sub and mul/div operators in the same "
            "bracket.");
  ASSERT_TRUE(SetString("processing\\Speed\\autoselectRules", "else 'slow'"));
  orlSettings_RecheckProfiles(h());
  len = 256;
  ASSERT_TRUE(orlSettings_GetProfileRuleMessages(h(), buf, &len));
  EXPECT_EQ(Narrow(buf), "");
}

TEST_F(ProfilesApiTest, RuleInfosWithEmptyNames) {
  ASSERT_TRUE(Create("processing", "deinterlacing", "G", "a"));
  ASSERT_TRUE(Add("processing\\G", "b"));
  // "x||y": three names, the middle one empty; the rule reads the third entry.
  ASSERT_TRUE(SetString("processing\\G\\autoselectRules", "if (y = 3) 'b'"));
  double numbers[] = {1, 2, 3};
  orlSettings_SetProfileRuleInfos(h(), "x||y", "", nullptr, numbers, nullptr, nullptr);
  orlSettings_RecheckProfiles(h());
  EXPECT_TRUE(IsActive("processing\\G", "b"));
}

// ---- Groups survive a save and a load.

TEST_F(ProfilesApiTest, AGroupOfThreeProfilesSurvivesSaveAndLoad) {
  ASSERT_TRUE(Create("processing", "deinterlacing|artifactRemoval", "Cinema", "Film"));
  ASSERT_TRUE(Add("processing\\Cinema", "Video"));
  ASSERT_TRUE(Add("processing\\Cinema", "Sport"));
  const std::string g = "processing\\Cinema";
  ASSERT_TRUE(SetString(g + "\\Film\\" + kContentType, "film"));
  ASSERT_TRUE(SetString(g + "\\Video\\" + kContentType, "video"));
  ASSERT_TRUE(orlSettings_SetInteger(h(), T(g + "\\Sport\\artifactRemoval\\debandLevel").c_str(), 2));
  ASSERT_TRUE(SetString(g + "\\Video\\activateCmdline", "video.cmd"));
  ASSERT_TRUE(SetString(g + "\\autoselectRules", "if (srcfps > 30) 'Sport' else 'Film'"));
  ASSERT_TRUE(SetString(g + "\\keyToggleProfiles", "Ctrl+Alt+P"));

  Reload();
  EXPECT_EQ(Names(orlSettings_EnumProfileGroups, h(), "processing"), "Cinema");
  EXPECT_EQ(Names(orlSettings_EnumProfiles, h(), g), "Film|Video|Sport");
  EXPECT_EQ(GetString(h(), g + "\\Film\\" + kContentType), "film");
  EXPECT_EQ(GetString(h(), g + "\\Video\\" + kContentType), "video");
  EXPECT_EQ(GetString(h(), g + "\\Sport\\" + kContentType), "auto");
  int32_t level = -1;
  ASSERT_TRUE(orlSettings_GetInteger(h(), T(g + "\\Sport\\artifactRemoval\\debandLevel").c_str(), &level));
  EXPECT_EQ(level, 2);
  EXPECT_EQ(GetString(h(), g + "\\Video\\activateCmdline"), "video.cmd");
  EXPECT_EQ(GetString(h(), g + "\\autoselectRules"), "if (srcfps > 30) 'Sport' else 'Film'");
  EXPECT_EQ(GetString(h(), g + "\\keyToggleProfiles"), "Ctrl+Alt+P");
  EXPECT_TRUE(IsActive(g, "Film"));

  double numbers[] = {50.0};
  orlSettings_SetProfileRuleInfos(h(), "srcfps", nullptr, nullptr, numbers, nullptr, nullptr);
  orlSettings_RecheckProfiles(h());
  EXPECT_TRUE(IsActive(g, "Sport"));
}

TEST_F(ProfilesApiTest, ProfilesWithRepeatedOrEmptyNamesKeepTheirOwnValues) {
  const std::string g = "processing\\Same";
  ASSERT_TRUE(Create("processing", "artifactRemoval", "Same", "Twin"));
  ASSERT_TRUE(Add(g, "Twin"));
  ASSERT_TRUE(Add(g, ""));
  const std::string level = "\\artifactRemoval\\debandLevel";
  auto profile = [&](int n) { return g + "\\Profile" + std::to_string(n) + "{artifactRemoval}"; };
  ASSERT_TRUE(orlSettings_SetInteger(h(), T(profile(1) + level).c_str(), 0));
  ASSERT_TRUE(orlSettings_SetInteger(h(), T(profile(2) + level).c_str(), 1));
  ASSERT_TRUE(orlSettings_SetInteger(h(), T(profile(3) + level).c_str(), 2));
  ASSERT_TRUE(SetString(profile(2) + "\\activateCmdline", "second.cmd"));

  for (int round = 0; round < 2; ++round) {
    Reload();
    SCOPED_TRACE(round);
    EXPECT_EQ(Names(orlSettings_EnumProfiles, h(), g), "Twin|Twin|");
    for (int n = 1; n <= 3; ++n) {
      int32_t v = -1;
      ASSERT_TRUE(orlSettings_GetInteger(h(), T(profile(n) + level).c_str(), &v));
      EXPECT_EQ(v, n - 1) << profile(n);
    }
    EXPECT_EQ(GetString(h(), profile(1) + "\\activateCmdline"), "");
    EXPECT_EQ(GetString(h(), profile(2) + "\\activateCmdline"), "second.cmd");
    ASSERT_TRUE(SetString("processing\\sourceLevels", round ? "TV" : "PC"));  // saves again
  }
}

TEST_F(ProfilesApiTest, NamesWithBackslashesAndBracketsSurviveSaveAndLoad) {
  const std::string name = "Kino [Saal\\2]";
  ASSERT_TRUE(Create("processing", "deinterlacing", name, "a]b"));
  Reload();
  orlChar buf[64];
  int32_t len = 64;
  ASSERT_TRUE(orlSettings_EnumProfileGroups(h(), T("processing").c_str(), 0, buf, &len));
  EXPECT_EQ(Narrow(buf), name);
  EXPECT_EQ(ChildIds(h(), "processing"), "artifactRemoval enhancements zoomControl ProfileRoot{deinterlacing}");
  len = 64;
  ASSERT_TRUE(orlSettings_EnumProfiles(h(), T("processing\\ProfileRoot{deinterlacing}").c_str(), 0, buf, &len));
  EXPECT_EQ(Narrow(buf), "a]b");
}

}  // namespace
}  // namespace orltest

namespace orltest {
namespace {

// "Кино" and its capital form, which no 8-bit code page of these builds can hold.
const Text kKino = {0x041A, 0x0438, 0x043D, 0x043E};
const Text kKinoUpper = {0x041A, 0x0418, 0x041D, 0x041E};

TEST_F(ProfilesApiTest, AGroupNamedOutsideTheCodePageIsFoundByItsName) {
  ASSERT_TRUE(orlSettings_CreateProfileGroup(h(), T("processing").c_str(), T("deinterlacing").c_str(), kKino.c_str(),
                                             T("Film").c_str()));
  const Text group = T("processing\\") + kKino;
  const Text value = group + T("\\Film\\") + T(kContentType);
  EXPECT_TRUE(orlSettings_PathExists(h(), group.c_str()));
  EXPECT_TRUE(orlSettings_SetString(h(), value.c_str(), T("film").c_str()));
  EXPECT_EQ(GetString(h(), "processing\\Profile Group 1\\Film\\" + std::string(kContentType)), "<none>");
  EXPECT_TRUE(orlSettings_AddProfile(h(), group.c_str(), T("Video").c_str()));
  EXPECT_EQ(Names(orlSettings_EnumProfiles, h(), "processing\\ProfileRoot{deinterlacing}"), "Film|Video");
  // Only the Latin-1 letters fold: the capital Cyrillic spelling is another name, and
  // the spelling the 8-bit form would give ("????") names nothing.
  EXPECT_FALSE(orlSettings_PathExists(h(), (T("processing\\") + kKinoUpper).c_str()));
  EXPECT_FALSE(orlSettings_PathExists(h(), T("processing\\????").c_str()));
  Reload();
  orlChar text[64];
  int32_t len = 64;
  ASSERT_TRUE(orlSettings_GetString(h(), value.c_str(), text, &len));
  EXPECT_EQ(Narrow(text), "film");
}

}  // namespace
}  // namespace orltest
