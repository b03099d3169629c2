// Every export called with what a careless host passes: a null handle, null pointers
// for texts and outputs, empty texts, negative sizes and indexes.
//
// The rule for a null handle is the same everywhere: the export returns its failure
// value (false, a null pointer, 0, or for the display queries the answer they give
// without a display) and touches none of its outputs. With a live handle a null text
// is the empty text, a null output is skipped, and a refused call changes nothing.
//
// The online-service exports run against an Env that has no service configured and no
// network, so nothing here leaves the machine.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/env_wrapper.h"
#include "settings/appliance_mode.h"
#include "tests/reliability/reliability_support.h"

namespace orl::reliability {
namespace {

using orltest::Handle;
using orltest::Revision;

// No service configuration and no HTTP: a service export can only fail at once.
class NoNetworkEnv : public EnvWrapper {
 public:
  // Matches on the first 12 characters, the length of the prefix, so a variable such as
  // ORL_SERVICE_X reads as unset even when the machine running the test defines it. Other names
  // still reach the wrapped environment.
  std::string GetEnvVar(const char* name) override {
    if (std::strncmp(name, "ORL_SERVICE_", 12) == 0) return std::string();
    return EnvWrapper::GetEnvVar(name);
  }
  // Answers with the folder the fixture chose inside its temporary directory, so code that looks
  // beside the module finds the test's own files and not those of the real build.
  WideString ModuleFolder() override { return moduleFolder; }
  // Counts the attempt and returns a default-built result. The count matters more than the answer:
  // TearDown requires it to be zero, so an export that tried to post would fail the test even if
  // it returned the expected failure value.
  HttpResult HttpPostForm(const std::string&, const std::vector<FormField>&, const std::string&,
                          const std::string&) override {
    ++requests;
    return HttpResult();
  }
  // Fails without writing to the last argument, and counts in the same counter as the form posts.
  bool HttpDownload(const std::string&, const WideString&, uint64_t, uint64_t*) override {
    ++requests;
    return false;
  }
  // Must be set before the handle is opened, which NullArgumentsTest::SetUp does.
  WideString moduleFolder;
  int requests = 0;
};

// Outputs filled with a pattern, to see whether an export wrote to any of them.
struct Outputs {
  // Three separate buffers and three lengths, because the Enum exports fill three texts in one
  // call and each needs a place of its own to be checked.
  orlChar text[3][8];
  int32_t lengths[3];
  int32_t i32;
  orlBool boolean;
  int64_t i64;
  void* pointer;
  char deviceId[17];
  int32_t count;
  orlTarnVersion* versions;
  uint32_t* states;
  orlChar** changeLogs;

  // Fills the object's bytes, padding included, so that two fresh objects compare equal with
  // memcmp. This works only while the members are plain data; one with a constructor, such as a
  // std::string, would be overwritten here. The lengths become 0x5A5A5A5A, or 1515870810, which as
  // a capacity is far more than the 8 units of a text buffer, so a call that is expected to copy
  // text must set its length first.
  Outputs() { std::memset(this, 0x5A, sizeof *this); }
  // Compares with a newly filled object rather than with a stored copy, so a test may build its
  // Outputs anywhere and check it after several calls. One changed byte in any member is enough to
  // fail.
  bool Untouched() const {
    Outputs fresh;
    return std::memcmp(this, &fresh, sizeof *this) == 0;
  }
};

// Opens one live handle on a fresh settings file for each test, with the network-free Env in place
// from construction on. The null-handle test uses the same fixture, so its calls run while a live
// handle exists.
class NullArgumentsTest : public orltest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // The base SetUp comes first because the folder is built from dir_, and the folder is set
    // before the handle opens so that opening already sees it.
    env_.moduleFolder = (dir_.path() / "module").u16string();
    h_ = std::make_unique<Handle>(SettingsFileText());
    // A fatal failure here skips the test body, so the tests may use h() without checking it.
    // TearDown still runs.
    ASSERT_TRUE(h_->get());
  }
  void TearDown() override {
    // The handle is closed before the counter is read, so a request made while closing is caught
    // too, and before the base class tears down the store it was opened on.
    h_.reset();
    EXPECT_EQ(env_.requests, 0);
    StoreTest::TearDown();
  }
  // Borrowed from h_, which keeps ownership; the value must not be used after TearDown has reset
  // h_.
  orlHandle h() const { return h_->get(); }

  // The order of these members matters. scoped_ takes the address of env_, so env_ must be built
  // first, and destruction in reverse order ends h_ and scoped_ before the Env they rely on is
  // gone.
  NoNetworkEnv env_;
  ScopedEnv scoped_{&env_};
  std::unique_ptr<Handle> h_;
};

// Runs a table of calls in which the handle is null and the other arguments are mostly well
// formed, so that the handle is the reason for the refusal. A new export that takes a handle needs
// a row here.
TEST_F(NullArgumentsTest, ANullHandleGivesTheFailureValueAndTouchesNoOutput) {
  const Text path = T("processing\\deinterlacing");
  const Text value = T("config\\keys\\keySourceBlackInc");
  // Sixteen bytes plus the terminator of the literal, which is why the Import row passes 16 and
  // not the size of the array.
  const char blob[] = "ocfg\x01\x00\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00";
  const double numbers[1] = {24};
  // Failure values are widened to int64_t so that booleans, numbers and pointers share one table.
  // The calls capture the local texts by reference, so the table must not outlive this test.
  struct Case {
    const char* name;
    int64_t failure;
    std::function<int64_t(Outputs&)> call;
  } cases[] = {
      {"GetRevision", 0, [](Outputs& o) { return orlSettings_GetRevision(nullptr, &o.i64); }},
      {"GetStoredRevision", 0, [](Outputs& o) { return orlSettings_GetStoredRevision(nullptr, &o.i64); }},
      {"GetString", 0,
       [&](Outputs& o) { return orlSettings_GetString(nullptr, value.c_str(), o.text[0], &o.lengths[0]); }},
      {"GetInteger", 0, [&](Outputs& o) { return orlSettings_GetInteger(nullptr, value.c_str(), &o.i32); }},
      {"GetBoolean", 0, [&](Outputs& o) { return orlSettings_GetBoolean(nullptr, value.c_str(), &o.boolean); }},
      {"GetBinary", 0,
       [&](Outputs& o) { return orlSettings_GetBinary(nullptr, value.c_str(), &o.pointer, &o.i32); }},
      {"SetString", 0, [&](Outputs&) { return orlSettings_SetString(nullptr, value.c_str(), value.c_str()); }},
      {"SetInteger", 0, [&](Outputs&) { return orlSettings_SetInteger(nullptr, value.c_str(), 1); }},
      {"SetBoolean", 0, [&](Outputs&) { return orlSettings_SetBoolean(nullptr, value.c_str(), ORL_TRUE); }},
      {"SetBinary", 0, [&](Outputs&) { return orlSettings_SetBinary(nullptr, value.c_str(), "ab", 2); }},
      {"PathExists", 0, [&](Outputs&) { return orlSettings_PathExists(nullptr, path.c_str()); }},
      {"DeleteString", 0, [&](Outputs&) { return orlSettings_DeleteString(nullptr, path.c_str(), ORL_TRUE); }},
      {"RenameString", 0,
       [&](Outputs&) { return orlSettings_RenameString(nullptr, path.c_str(), path.c_str(), ORL_TRUE); }},
      {"IsOpenCLNeeded", 0, [](Outputs&) { return orlSettings_IsOpenCLNeeded(nullptr); }},
      {"EnumFolders", 0,
       [&](Outputs& o) {
         // Index 0 of a path that is present in the default tree: with a live handle this would be
         // an ordinary request, and all six outputs are offered so that a write to any of them
         // shows.
         return orlSettings_EnumFolders(nullptr, path.c_str(), 0, o.text[0], o.text[1], o.text[2], &o.lengths[0],
                                        &o.lengths[1], &o.lengths[2]);
       }},
      {"EnumValues", 0,
       [&](Outputs& o) {
         return orlSettings_EnumValues(nullptr, path.c_str(), 0, o.text[0], o.text[1], o.text[2], &o.lengths[0],
                                       &o.lengths[1], &o.lengths[2]);
       }},
      {"Export", 0, [](Outputs& o) { return orlSettings_Export(nullptr, &o.pointer, &o.i32); }},
      {"Import", 0, [&](Outputs&) { return orlSettings_Import(nullptr, blob, 16); }},
      {"EnumProfileGroups", 0,
       [&](Outputs& o) { return orlSettings_EnumProfileGroups(nullptr, path.c_str(), 0, o.text[0], &o.lengths[0]); }},
      {"EnumProfiles", 0,
       [&](Outputs& o) { return orlSettings_EnumProfiles(nullptr, path.c_str(), 0, o.text[0], &o.lengths[0]); }},
      {"CreateProfileGroup", 0,
       [&](Outputs&) {
         return orlSettings_CreateProfileGroup(nullptr, T("processing").c_str(), T("deinterlacing").c_str(),
                                               path.c_str(), path.c_str());
       }},
      {"DeleteProfileGroup", 0, [&](Outputs&) { return orlSettings_DeleteProfileGroup(nullptr, path.c_str()); }},
      {"AddProfile", 0, [&](Outputs&) { return orlSettings_AddProfile(nullptr, path.c_str(), path.c_str()); }},
      {"DuplicateProfile", 0,
       [&](Outputs&) { return orlSettings_DuplicateProfile(nullptr, path.c_str(), path.c_str(), path.c_str()); }},
      {"DeleteProfile", 0, [&](Outputs&) { return orlSettings_DeleteProfile(nullptr, path.c_str(), path.c_str()); }},
      {"RenameProfile", 0,
       [&](Outputs&) { return orlSettings_RenameProfile(nullptr, path.c_str(), path.c_str(), path.c_str()); }},
      {"IsProfileActive", 0,
       [&](Outputs&) { return orlSettings_IsProfileActive(nullptr, path.c_str(), path.c_str()); }},
      {"ActivateProfile", 0,
       [&](Outputs&) { return orlSettings_ActivateProfile(nullptr, path.c_str(), path.c_str()); }},
      {"IsProfileAutoselected", 0, [&](Outputs&) { return orlSettings_IsProfileAutoselected(nullptr, path.c_str()); }},
      {"SetAutoselectProfile", 0,
       [&](Outputs&) { return orlSettings_SetAutoselectProfile(nullptr, path.c_str(), ORL_TRUE); }},
      {"SetProfileRuleInfos", 0,
       [&](Outputs&) {
         // The export returns nothing, so the row supplies the 0 itself. What it really checks is
         // that the call comes back and leaves the last error alone.
         orlSettings_SetProfileRuleInfos(nullptr, "srcfps", "", "", numbers, nullptr, nullptr);
         return int64_t{0};
       }},
      {"RecheckProfiles", 0,
       [](Outputs&) {
         orlSettings_RecheckProfiles(nullptr);
         return int64_t{0};
       }},
      {"GetProfileRuleMessages", 0,
       [](Outputs& o) { return orlSettings_GetProfileRuleMessages(nullptr, o.text[0], &o.lengths[0]); }},
      {"SetMonitor", 0,
       [](Outputs& o) {
         // The address of the outputs serves as a monitor value that is not null but names no
         // monitor. If the export wrote through it, Untouched would report it.
         orlSettings_SetMonitor(nullptr, reinterpret_cast<orlMonitor>(&o));
         return int64_t{0};
       }},
      {"GetMonitorDeviceId", 0, [](Outputs& o) { return orlSettings_GetMonitorDeviceId(nullptr, o.deviceId); }},
      {"DoesMonitorSupportHdr", 0, [](Outputs&) { return orlSettings_DoesMonitorSupportHdr(nullptr); }},
      // The bit depth a display without an EDID reports.
      {"GetMonitorBitdepth", 8, [](Outputs&) { return orlSettings_GetMonitorBitdepth(nullptr); }},
      {"GetMonitorEdid", 0, [](Outputs& o) { return orlSettings_GetMonitorEdid(nullptr, &o.pointer); }},
      {"CreateTarnProfileGroup", 0, [&](Outputs&) { return orlSettings_CreateTarnProfileGroup(nullptr, path.c_str()); }},
      {"RenameTarnProfileGroup", 0,
       [&](Outputs&) { return orlSettings_RenameTarnProfileGroup(nullptr, "customProfileGroup1", path.c_str()); }},
      {"DeleteTarnProfileGroup", 0, [](Outputs&) { return orlSettings_DeleteTarnProfileGroup(nullptr, "sourceProfiles"); }},
      {"CreateTarnProfile", 0,
       [&](Outputs&) { return orlSettings_CreateTarnProfile(nullptr, "sourceProfiles", path.c_str()); }},
      {"RenameTarnProfile", 0,
       [&](Outputs&) { return orlSettings_RenameTarnProfile(nullptr, "sourceProfiles_profile1", path.c_str()); }},
      {"DeleteTarnProfile", 0, [](Outputs&) { return orlSettings_DeleteTarnProfile(nullptr, "sourceProfiles_profile1"); }},
      {"ActivateTarnProfile", 0,
       [](Outputs&) { return orlSettings_ActivateTarnProfile(nullptr, "sourceProfiles_profile1"); }},
      {"IsActiveTarnProfile", 0,
       [](Outputs&) { return orlSettings_IsActiveTarnProfile(nullptr, "sourceProfiles_profile1"); }},
      {"AddPageToTarnProfile", 0,
       [](Outputs&) { return orlSettings_AddPageToTarnProfile(nullptr, "sourceProfiles_profile1", "hdrSettings"); }},
      {"DeletePageFromTarnProfile", 0,
       [](Outputs&) { return orlSettings_DeletePageFromTarnProfile(nullptr, "sourceProfiles_profile1", "hdrSettings"); }},
      {"InheritTarnSetting", 0,
       [](Outputs&) { return orlSettings_InheritTarnSetting(nullptr, "sourceProfiles_profile1", "hdrSettings", "x"); }},
      {"InheritTarnSetting2", 0, [&](Outputs&) { return orlSettings_InheritTarnSetting2(nullptr, path.c_str()); }},
      {"IsInheritTarnSetting", 0,
       [](Outputs&) { return orlSettings_IsInheritTarnSetting(nullptr, "sourceProfiles_profile1", "hdrSettings", "x"); }},
      {"EnumTarnPageProfiles", 0,
       [](Outputs&) { return reinterpret_cast<int64_t>(orlSettings_EnumTarnPageProfiles(nullptr, "hdrSettings", 1)); }},
      {"ClearTemporaryProfiles", 0, [](Outputs&) { return orlSettings_ClearTemporaryProfiles(nullptr); }},
      {"StoreTemporaryValues", 0,
       [&](Outputs&) { return orlSettings_StoreTemporaryValues(nullptr, "hdrSettings", path.c_str()); }},
      {"IsTarnValueProfiled", 0, [](Outputs&) { return orlSettings_IsTarnValueProfiled(nullptr, "hdrNits"); }},
      {"CheckProfile6 store", 0,
       [](Outputs&) { return orlSettings_CheckProfile6(nullptr, "serial", 1, "name", 1, nullptr); }},
      {"CheckProfile6 restore", 0,
       [](Outputs&) { return orlSettings_CheckProfile6(nullptr, "serial", -1, nullptr, 0, nullptr); }},
      {"CheckProfile8 store", 0, [](Outputs&) { return orlSettings_CheckProfile8(nullptr, "backup.bin", 1, nullptr); }},
      {"CheckProfile8 restore", 0,
       [](Outputs&) { return orlSettings_CheckProfile8(nullptr, "backup.bin", 0, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each row, so a write by one export cannot be blamed on the next.
    Outputs o;
    // 77 is only a marker. Finding it again after the call shows that a null handle is refused
    // without setting an error code, whereas a live handle with an unknown path sets one, as the
    // next test checks.
    SetLastError(77);
    EXPECT_EQ(c.call(o), c.failure);
    EXPECT_TRUE(o.Untouched());
    EXPECT_EQ(GetLastError(), 77u);
  }
  // Final takes the address of the handle variable, so there are two null cases: a variable that
  // holds null, which must stay null, and no variable at all.
  orlHandle none = nullptr;
  orlSettings_Final(&none);
  orlSettings_Final(nullptr);
  EXPECT_EQ(none, nullptr);
}

// Goes through the path-taking exports twice, once with a null pointer and once with an empty
// text, and expects the same refusals both times.
TEST_F(NullArgumentsTest, NullAndEmptyPathsResolveToNothingAndChangeNothing) {
  const int64_t before = Revision(h());
  for (bool null : {true, false}) {
    // Declared in the loop body because path may point into it; it has to live until the last call
    // of the round.
    const Text empty;
    const orlChar* path = null ? nullptr : empty.c_str();
    SCOPED_TRACE(null ? "null" : "empty");
    Outputs o;
    // Cleared so that the code checked below can only come from this call.
    SetLastError(0);
    EXPECT_FALSE(orlSettings_GetString(h(), path, o.text[0], &o.lengths[0]));
    EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(orlSettings_GetInteger(h(), path, &o.i32));
    EXPECT_FALSE(orlSettings_GetBoolean(h(), path, &o.boolean));
    EXPECT_FALSE(orlSettings_GetBinary(h(), path, &o.pointer, &o.i32));
    // Covers the length as well: a path that is not found leaves it alone, while a buffer that is
    // too small gets the needed size written there.
    EXPECT_TRUE(o.Untouched());
    EXPECT_FALSE(orlSettings_SetString(h(), path, T("x").c_str()));
    EXPECT_FALSE(orlSettings_SetInteger(h(), path, 1));
    EXPECT_FALSE(orlSettings_SetBoolean(h(), path, ORL_TRUE));
    EXPECT_FALSE(orlSettings_SetBinary(h(), path, "ab", 2));
    EXPECT_FALSE(orlSettings_PathExists(h(), path));
    // Cleared again, since GetString above has already left ERROR_FILE_NOT_FOUND and the check
    // below could otherwise pass on that old value.
    SetLastError(0);
    EXPECT_FALSE(orlSettings_EnumFolders(h(), path, 0, o.text[0], o.text[1], o.text[2], &o.lengths[0],
                                         &o.lengths[1], &o.lengths[2]));
    EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(orlSettings_EnumValues(h(), path, 0, o.text[0], o.text[1], o.text[2], &o.lengths[0], &o.lengths[1],
                                        &o.lengths[2]));
    EXPECT_FALSE(orlSettings_EnumProfileGroups(h(), path, 0, o.text[0], &o.lengths[0]));
    EXPECT_FALSE(orlSettings_EnumProfiles(h(), path, 0, o.text[0], &o.lengths[0]));
    // The same null or empty text stands for all four arguments, so no single valid one can carry
    // the call through.
    EXPECT_FALSE(orlSettings_CreateProfileGroup(h(), path, path, path, path));
    EXPECT_FALSE(orlSettings_DeleteProfileGroup(h(), path));
    EXPECT_FALSE(orlSettings_AddProfile(h(), path, path));
    EXPECT_FALSE(orlSettings_DuplicateProfile(h(), path, path, path));
    EXPECT_FALSE(orlSettings_DeleteProfile(h(), path, path));
    EXPECT_FALSE(orlSettings_RenameProfile(h(), path, path, path));
    EXPECT_FALSE(orlSettings_IsProfileActive(h(), path, path));
    EXPECT_FALSE(orlSettings_ActivateProfile(h(), path, path));
    EXPECT_FALSE(orlSettings_IsProfileAutoselected(h(), path));
    EXPECT_FALSE(orlSettings_SetAutoselectProfile(h(), path, ORL_TRUE));
    // A text to look for must be given: none (or an empty one) matches nothing, rather
    // than every empty text value of the tree.
    EXPECT_FALSE(orlSettings_DeleteString(h(), path, ORL_TRUE));
    EXPECT_FALSE(orlSettings_DeleteString(h(), path, ORL_FALSE));
    // The new text is a real one, so the refusal is due to the missing text to look for. Both
    // values of the flag must refuse.
    EXPECT_FALSE(orlSettings_RenameString(h(), path, T("renamed").c_str(), ORL_TRUE));
    EXPECT_FALSE(orlSettings_RenameString(h(), path, T("renamed").c_str(), ORL_FALSE));
    EXPECT_EQ(orlSettings_GetMonitorDeviceId(h(), o.deviceId), ORL_FALSE);
    EXPECT_TRUE(o.Untouched());
  }
  // An unchanged revision shows that none of the refused calls saved anything, since a successful
  // change raises it.
  EXPECT_EQ(Revision(h()), before);
  // This free text is empty by default, so it is just what a rename matching empty texts would
  // have turned into "renamed".
  EXPECT_EQ(ReadText(h(), kFreeTexts[0]), "");
}

// Separates two kinds of output. A number, boolean or revision without a place still succeeds,
// because nothing is lost, while a text without a buffer counts as cut off and the call returns
// false.
TEST_F(NullArgumentsTest, NullOutputsAreSkippedAndNullValuesAreEmpty) {
  const Text level = T("processing\\artifactRemoval\\debandLevel");
  const Text free = T(kFreeTexts[0]);
  EXPECT_EQ(orlSettings_GetRevision(h(), nullptr), ORL_TRUE);
  EXPECT_EQ(orlSettings_GetInteger(h(), level.c_str(), nullptr), ORL_TRUE);
  EXPECT_EQ(orlSettings_GetBoolean(h(), T("config\\keys\\keysOnlyIfFocused").c_str(), nullptr), ORL_TRUE);
  // Texts out without a buffer or a length: cut to nothing, the needed size reported.
  int32_t length = 50;
  SetLastError(0);
  // The length claims room for 50 units, but without a buffer the capacity counts as 0. The call
  // therefore reports what it needs: 4 characters and the terminator, 5.
  EXPECT_FALSE(orlSettings_GetString(h(), T("processing\\deinterlacing\\contentType").c_str(), nullptr, &length));
  EXPECT_EQ(length, 5);  // "auto"
  EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_MORE_DATA));
  orlChar buffer[8] = {u'#'};
  // The opposite case, a buffer without a length. Its size is unknown, so nothing may be written,
  // not even a terminator, and the marker in the first unit has to survive.
  EXPECT_FALSE(orlSettings_GetString(h(), T("processing\\deinterlacing\\contentType").c_str(), buffer, nullptr));
  EXPECT_EQ(buffer[0], u'#');
  int32_t lengths[3] = {50, 50, 50};
  EXPECT_FALSE(orlSettings_EnumFolders(h(), T("config").c_str(), 0, nullptr, nullptr, nullptr, &lengths[0],
                                       &lengths[1], &lengths[2]));
  // The needed size includes the terminator, so a folder with a name of at least one character
  // reports 2 or more.
  EXPECT_GT(lengths[0], 1);
  EXPECT_FALSE(orlSettings_EnumValues(h(), T("config\\keys").c_str(), 0, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr));
  EXPECT_FALSE(orlSettings_EnumProfileGroups(h(), T("processing").c_str(), 0, nullptr, nullptr));
  EXPECT_FALSE(orlSettings_GetProfileRuleMessages(h(), nullptr, nullptr));
  EXPECT_FALSE(orlSettings_GetMonitorDeviceId(h(), nullptr));
  EXPECT_EQ(orlSettings_GetMonitorEdid(h(), nullptr), 0);

  // Export without a place for the blob gives nothing (and leaks nothing).
  int32_t size = 3;
  EXPECT_FALSE(orlSettings_Export(h(), nullptr, &size));
  void* data = nullptr;
  // Here the blob has a place and only its size is skipped, so the call succeeds and the caller
  // owns the memory, to be released with LocalFree.
  ASSERT_TRUE(orlSettings_Export(h(), &data, nullptr));
  EXPECT_NE(data, nullptr);
  LocalFree(data);

  // A null value is the empty text: accepted where the range takes it, and saved.
  const int64_t before = Revision(h());
  // Stores a text first so that the null value below makes a real change, from "x" to empty, and
  // is seen to be saved.
  ASSERT_TRUE(orlSettings_SetString(h(), free.c_str(), T("x").c_str()));
  EXPECT_TRUE(orlSettings_SetString(h(), free.c_str(), nullptr));
  EXPECT_EQ(ReadText(h(), kFreeTexts[0]), "");
  // This value accepts only certain texts and the empty one is not among them, so the null that
  // the free text took is refused here.
  EXPECT_FALSE(orlSettings_SetString(h(), T("processing\\deinterlacing\\contentType").c_str(), nullptr));
  // Two saves, "x" and the empty text. The refused call adds no revision.
  EXPECT_EQ(Revision(h()), before + 2);
  // Rule inputs without arrays read as zero, false and empty.
  orlSettings_SetProfileRuleInfos(h(), "srcfps|x", "hdr", "file", nullptr, nullptr, nullptr);
  // These calls return nothing, so the test is that they come back with the names missing as well
  // as the arrays.
  orlSettings_SetProfileRuleInfos(h(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  orlSettings_SetMonitor(h(), nullptr);
}

TEST_F(NullArgumentsTest, NegativeSizesAndIndexesAreRefusedOrEmpty) {
  const Text config = T("config");
  // The second value is the smallest int32_t, written as a subtraction because 2147483648 does not
  // fit an int. It is worth its own round since negating it overflows, so code that flips the sign
  // of an index would go wrong there and not at -1.
  for (int32_t index : {-1, -2147483647 - 1}) {
    SCOPED_TRACE(index);
    Outputs o;
    EXPECT_FALSE(orlSettings_EnumFolders(h(), config.c_str(), index, o.text[0], o.text[1], o.text[2], &o.lengths[0],
                                         &o.lengths[1], &o.lengths[2]));
    EXPECT_FALSE(orlSettings_EnumValues(h(), T("config\\keys").c_str(), index, o.text[0], o.text[1], o.text[2],
                                        &o.lengths[0], &o.lengths[1], &o.lengths[2]));
    // Cleared so that the code below belongs to the group enumeration and not to the two calls
    // before it.
    SetLastError(0);
    EXPECT_FALSE(orlSettings_EnumProfileGroups(h(), T("processing").c_str(), index, o.text[0], &o.lengths[0]));
    // A negative index gets the code that marks the end of a list, so a host that loops until that
    // code stops here too.
    EXPECT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_NO_MORE_ITEMS));
    EXPECT_TRUE(o.Untouched());
  }
  // A negative capacity copies nothing and reports the needed size.
  for (int32_t capacity : {-1, -2147483647 - 1}) {
    Outputs o;
    // The length is used both ways: capacity going in, needed size coming out. Here the buffer is
    // real and only the capacity is impossible.
    o.lengths[0] = capacity;
    EXPECT_FALSE(orlSettings_GetString(h(), T("processing\\deinterlacing\\contentType").c_str(), o.text[0],
                                       &o.lengths[0]));
    EXPECT_EQ(o.lengths[0], 5);
    // The first unit still holds the fill pattern, so not even a terminator was written.
    EXPECT_EQ(o.text[0][0], Outputs().text[0][0]);
    o.lengths[1] = capacity;
    EXPECT_FALSE(orlSettings_GetProfileRuleMessages(h(), o.text[1], &o.lengths[1]));
    // With no messages to report the text is empty, and its terminator alone needs 1.
    EXPECT_EQ(o.lengths[1], 1);
  }
  // Blobs of a negative size are empty: refused, nothing changed.
  const int64_t before = Revision(h());
  // A complete blob of this very tree, so the refusals below come from the size or the pointer and
  // not from the contents.
  const orltest::Bytes blob = orltest::ExportBlob(h());
  EXPECT_FALSE(orlSettings_Import(h(), blob.data(), -1));
  EXPECT_FALSE(orlSettings_Import(h(), blob.data(), -2147483647 - 1));
  // The size is right and only the pointer is null, so a check of the size alone would not be
  // enough.
  EXPECT_FALSE(orlSettings_Import(h(), nullptr, static_cast<int32_t>(blob.size())));
  // The first 15 bytes of a valid blob: a positive size that is too short is refused like a
  // negative one.
  EXPECT_FALSE(orlSettings_Import(h(), blob.data(), 15));
  EXPECT_EQ(Revision(h()), before);
  // A binary value set from a negative size or a null pointer is empty; on a path that
  // names no binary value it is refused.
  EXPECT_FALSE(orlSettings_SetBinary(h(), T("config\\keys\\keySourceBlackInc").c_str(), "ab", -1));
  EXPECT_FALSE(orlSettings_SetBinary(h(), T("config\\keys\\keySourceBlackInc").c_str(), nullptr, 2));
  EXPECT_EQ(Revision(h()), before);
}

// These exports take no handle, so their other arguments are all they have to check. Setting a
// null callback is allowed, with or without a context value.
TEST_F(NullArgumentsTest, HandleFreeExportsTakeNullTextsAndOutputs) {
  orlSettings_SetTarnSetValueCallback(nullptr, 0);
  orlSettings_SetTarnSetValueCallback(nullptr, 42);
  orlSettings_RegisterLensMemoryCallback(nullptr, 0);
  orlSettings_ResetLensMemory();
  // A direct recall without a kind or an address is refused before any connection.
  EXPECT_EQ(orlSettings_RecallLensMemory(nullptr, nullptr, 0, 0, nullptr, nullptr, 0, nullptr),
            ORL_LENS_INVALID_REQUEST);
  // Kind and address are then left out one at a time, which shows that each is required by itself.
  EXPECT_EQ(orlSettings_RecallLensMemory("JvcProjector", nullptr, 0, 1, nullptr, nullptr, 0, nullptr),
            ORL_LENS_INVALID_REQUEST);
  EXPECT_EQ(orlSettings_RecallLensMemory(nullptr, "127.0.0.1", 0, 1, nullptr, nullptr, 0, nullptr),
            ORL_LENS_INVALID_REQUEST);
  EXPECT_EQ(orlSettings_CheckProfile2(nullptr), nullptr);
  EXPECT_EQ(orlSettings_CheckProfile2(""), nullptr);
  EXPECT_FALSE(orlSettings_CheckProfile3(nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(orlSettings_CheckProfile3("", "", "", "", ""));
  Outputs o;
  EXPECT_FALSE(orlSettings_CheckProfile4(nullptr, nullptr, nullptr, nullptr, nullptr));
  // The serial number is given but the place for the versions is not. The call fails before it
  // writes to the places it did get, so count, states and changeLogs keep the pattern.
  EXPECT_FALSE(orlSettings_CheckProfile4("serial", &o.count, nullptr, &o.states, &o.changeLogs));
  EXPECT_TRUE(o.Untouched());
  // With all the places present and only the serial missing, the call still fails but now clears
  // its results: the count becomes 0 and the versions pointer null, so a host that ignores the
  // return value finds an empty list.
  EXPECT_FALSE(orlSettings_CheckProfile4(nullptr, &o.count, &o.versions, &o.states, &o.changeLogs));
  EXPECT_EQ(o.count, 0);
  EXPECT_EQ(o.versions, nullptr);
  EXPECT_EQ(orlSettings_CheckProfile7(nullptr), nullptr);
  EXPECT_FALSE(orlSettings_CheckProfile11(nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(orlSettings_CheckProfile11("", "", "", ""));
  // EDID bytes: none, a negative or zero size, no place for the answer.
  orlEdidInfo info;
  // Filled with a pattern and copied before the calls, so the comparison at the end shows whether
  // any refused decode wrote part of an answer.
  std::memset(&info, 0x5A, sizeof info);
  const orlEdidInfo untouched = info;
  const char bytes[128] = {0, '\xff', '\xff', '\xff', '\xff', '\xff', '\xff', 0};
  EXPECT_FALSE(orlSettings_DecodeEdid(nullptr, 128, &info));
  EXPECT_FALSE(orlSettings_DecodeEdid(bytes, -1, &info));
  EXPECT_FALSE(orlSettings_DecodeEdid(bytes, -2147483647 - 1, &info));
  EXPECT_FALSE(orlSettings_DecodeEdid(bytes, 0, &info));
  // The only call here with both the bytes and their full size of 128; what it lacks is the place
  // for the answer.
  EXPECT_FALSE(orlSettings_DecodeEdid(bytes, 128, nullptr));
  EXPECT_EQ(std::memcmp(&info, &untouched, sizeof info), 0);

  // The backup exports on a live handle: no file name, no serial number.
  const int64_t before = Revision(h());
  EXPECT_FALSE(orlSettings_CheckProfile8(h(), nullptr, 1, nullptr));
  EXPECT_FALSE(orlSettings_CheckProfile8(h(), "", 1, nullptr));
  EXPECT_FALSE(orlSettings_CheckProfile8(h(), nullptr, 0, nullptr));
  EXPECT_FALSE(orlSettings_CheckProfile6(h(), nullptr, 0, nullptr, 0, nullptr));
  EXPECT_FALSE(orlSettings_CheckProfile6(h(), nullptr, 3, nullptr, 1, nullptr));
  // No refused backup or restore may count as a change to the settings. A request sent by one of
  // them would show in TearDown.
  EXPECT_EQ(Revision(h()), before);
}

// The appliance's profile exports on an appliance tree: null ids, pages, names and
// targets name nothing, and a mode outside 0 to 3 lists nothing.
class ApplianceNullArgumentsTest : public NullArgumentsTest {
 protected:
  void SetUp() override {
    // Switched on before the base SetUp opens the handle, so that the tree is an appliance tree
    // from the start.
    SetApplianceModeForTesting(true);
    NullArgumentsTest::SetUp();
  }
  void TearDown() override {
    NullArgumentsTest::TearDown();
    // The mode is not tied to a handle and would carry over into later tests. It is switched off
    // last, so the handle is still closed in the mode it was opened in.
    SetApplianceModeForTesting(false);
  }
};

TEST_F(ApplianceNullArgumentsTest, NullIdsPagesAndTargetsNameNothing) {
  // Creates one real profile, so that calls below can combine a valid id with a missing page or
  // setting. The result is the profile's number and becomes part of its id: 1 gives
  // "sourceProfiles_profile1".
  const int32_t n = orlSettings_CreateTarnProfile(h(), "sourceProfiles", T("source").c_str());
  ASSERT_GT(n, 0);
  const std::string profile = "sourceProfiles_profile" + std::to_string(n);
  // Points into profile, which must stay alive and unchanged until the last use below.
  const char* kProfile = profile.c_str();
  // Read after the profile was created, so that save is not counted among the changes.
  const int64_t before = Revision(h());
  for (bool null : {true, false}) {
    SCOPED_TRACE(null ? "null" : "empty");
    const char* id = null ? nullptr : "";
    const Text emptyText;
    const orlChar* text = null ? nullptr : emptyText.c_str();
    EXPECT_FALSE(orlSettings_RenameTarnProfileGroup(h(), id, T("x").c_str()));
    EXPECT_FALSE(orlSettings_DeleteTarnProfileGroup(h(), id));
    // Creation returns a number, so its refusal is 0 rather than false.
    EXPECT_EQ(orlSettings_CreateTarnProfile(h(), id, T("x").c_str()), 0);
    EXPECT_FALSE(orlSettings_RenameTarnProfile(h(), id, T("x").c_str()));
    EXPECT_FALSE(orlSettings_DeleteTarnProfile(h(), id));
    EXPECT_FALSE(orlSettings_ActivateTarnProfile(h(), id));
    EXPECT_FALSE(orlSettings_IsActiveTarnProfile(h(), id));
    EXPECT_FALSE(orlSettings_AddPageToTarnProfile(h(), id, id));
    // Now the profile is valid and only the page is missing, so the refusal no longer depends on
    // the id.
    EXPECT_FALSE(orlSettings_AddPageToTarnProfile(h(), kProfile, id));
    EXPECT_FALSE(orlSettings_DeletePageFromTarnProfile(h(), kProfile, id));
    EXPECT_FALSE(orlSettings_InheritTarnSetting(h(), id, id, id));
    // Profile and page are both named, which leaves the setting as the missing part.
    EXPECT_FALSE(orlSettings_InheritTarnSetting(h(), kProfile, "hdrSettings", id));
    EXPECT_FALSE(orlSettings_InheritTarnSetting2(h(), text));
    // A page that does not exist inherits everything.
    EXPECT_TRUE(orlSettings_IsInheritTarnSetting(h(), id, id, id));
    EXPECT_FALSE(orlSettings_StoreTemporaryValues(h(), id, text));
    EXPECT_FALSE(orlSettings_IsTarnValueProfiled(h(), id));
    // The two values just outside the accepted range, -1 and 4, and the two extremes of int32_t.
    for (int32_t mode : {-1, 4, -2147483647 - 1, 2147483647})
      EXPECT_EQ(orlSettings_EnumTarnPageProfiles(h(), "hdrSettings", mode), nullptr) << mode;
    // Listing by a page that names nothing: every profile "does not hold it", none does.
    orlChar* listed = orlSettings_EnumTarnPageProfiles(h(), id, 1);
    EXPECT_EQ(listed, nullptr);
    // Freed even though null is expected, so a list returned by mistake does not leak; LocalFree
    // accepts null.
    LocalFree(listed);
    // Mode 0 may return a list, as the profile created above does not hold the unnamed page. The
    // caller owns it, so it is released here.
    LocalFree(orlSettings_EnumTarnPageProfiles(h(), id, 0));
  }
  EXPECT_EQ(Revision(h()), before);
  // A null name is the empty name.
  const int32_t first = orlSettings_CreateTarnProfileGroup(h(), nullptr);
  EXPECT_GT(first, 0);
  // The empty name is used a second time and still gets a group, with the next number: groups are
  // told apart by number, not by name.
  EXPECT_EQ(orlSettings_CreateTarnProfileGroup(h(), T("").c_str()), first + 1);
  EXPECT_TRUE(orlSettings_RenameTarnProfile(h(), kProfile, nullptr));
  // Three saves since the loop: two groups created and one profile renamed.
  EXPECT_EQ(Revision(h()), before + 3);
}

}  // namespace
}  // namespace orl::reliability
