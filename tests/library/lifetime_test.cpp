// The handle's life when loading fails, and the process-level services of loading the
// library: the module test and the crash handler that ends the process.
#include <gtest/gtest.h>

#include <stdexcept>

#include "orlSettings.h"
#include "platform/process_init.h"
#include "library/crash_reporter.h"
#include "tests/store/store_test_support.h"

namespace orl {
namespace {

using storetest::RecordingEnv;

// Views a UTF-16 literal as the character type of the exported functions, without copying it.
const orlChar* H(const char16_t* s) { return reinterpret_cast<const orlChar*>(s); }

TEST(Init, AFailureWhileLoadingGivesAHandleWithoutTreeThatStillWorks) {
  // Every registry read throws, so the failure arises inside Init while it loads the settings.
  struct ThrowingRegistry : RecordingEnv {
    bool RegReadValue(RegistryHive, const WideString&, const WideString&, Bytes*, RegistryType*) override {
      throw std::runtime_error("registry gone");
    }
  } env;
  ScopedEnv scoped(&env);
  orlHandle h = orlSettings_Init(nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(env.debugLines.size(), 1u);
  EXPECT_NE(env.debugLines[0].find("orlSettings_Init"), std::string::npos);

  int64_t revision = 0;
  // The call reports ORL_FALSE yet overwrites the 0 with 1, unlike GetInteger below, which leaves
  // its output at 9.
  EXPECT_EQ(orlSettings_GetRevision(h, &revision), ORL_FALSE);
  EXPECT_EQ(revision, 1);
  int32_t v = 9;
  EXPECT_FALSE(orlSettings_GetInteger(h, H(u"debandLevel"), &v));
  EXPECT_EQ(v, 9);
  EXPECT_FALSE(orlSettings_SetInteger(h, H(u"debandLevel"), 1));
  // Data and size start out non-null and non-zero so that the checks prove a failed export clears
  // both.
  void* data = &v;
  int32_t size = 5;
  EXPECT_FALSE(orlSettings_Export(h, &data, &size));
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0);
  orlChar id[8];
  int32_t l = 8;
  EXPECT_FALSE(orlSettings_EnumFolders(h, H(u"processing"), 0, id, id, id, &l, &l, &l));
  EXPECT_FALSE(orlSettings_DeleteString(h, H(u"x"), ORL_TRUE));
  // Final takes the handle's address and sets the variable to null, also for a handle without a
  // tree.
  orlSettings_Final(&h);
  EXPECT_EQ(h, nullptr);
}

TEST(ProcessInit, FindsTheHostExecutableAmongTheLoadedModules) {
  Env* env = Env::Current();
  WideString path = env->HostExecutablePath();
  // Keeps what follows the last separator; the module test goes by file name, not by path.
  WideString name = path.substr(path.find_last_of(env->PathSeparator()) + 1);
  ASSERT_FALSE(name.empty());
  EXPECT_TRUE(ProcessHasModule(name));
  WideString upper = name;
  for (char16_t& c : upper)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  EXPECT_TRUE(ProcessHasModule(upper));
  // A host without the suffix, as is usual on POSIX, must also be found under its Windows-style
  // name.
  if (name.size() < 4 || name.substr(name.size() - 4) != u".exe") EXPECT_TRUE(ProcessHasModule(name + u".exe"));
  EXPECT_FALSE(ProcessHasModule(u"noSuchModule.exe"));
  EXPECT_FALSE(ProcessHasModule(u""));
}

TEST(CrashReporterDeathTest, EndsTheProcessWithExitCodeOneWhenAsked) {
  // The threadsafe style runs the statement in a freshly started copy of the test program instead
  // of a bare fork, which is unreliable once threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SetEndProcessOnReport(true);
        ReportExportFailure("orlSettings_Test", "failure");
      },
      ::testing::ExitedWithCode(1), "");
  // The flag was set in the child process, so the parent's copy must still be off and later tests
  // are not ended by a report.
  EXPECT_FALSE(EndProcessOnReport());
}

}  // namespace
}  // namespace orl
