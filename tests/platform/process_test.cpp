// Starting programs: the child program orl_test_child is built beside this test.
#include <gtest/gtest.h>

#include "tests/platform/platform_test_support.h"

namespace orl {
namespace {

WideString ChildProgram() {
  Env* env = Env::Default();
  WideString host = env->HostExecutablePath();
  WideString suffix;
  if (host.size() > 4) {
    WideString tail = host.substr(host.size() - 4);
    if (tail == u".exe" || tail == u".EXE") suffix = tail;
  }
  return test::Join(env->ModuleFolder(), "orl_test_child") + suffix;
}

TEST(RunProcessAndWait, FeedsStandardInputAndReportsTheExitCode) {
  Env* env = Env::Default();
  ASSERT_TRUE(env->FileExists(ChildProgram()));
  int code = -1;
  ASSERT_TRUE(env->RunProcessAndWait(ChildProgram(), {u"exit", u"7", u"hello world"}, "hello world", &code));
  EXPECT_EQ(code, 7);
  ASSERT_TRUE(env->RunProcessAndWait(ChildProgram(), {u"exit", u"0", u"expected"}, "other", &code));
  EXPECT_EQ(code, 99);  // the input arrived and differed
  // More input than a pipe buffers: written while the child reads.
  Bytes big(1 << 20, 'q');
  ASSERT_TRUE(env->RunProcessAndWait(ChildProgram(), {u"exit", u"3", u""}, big, &code));
  EXPECT_EQ(code, 99);
}

TEST(RunProcessAndWait, ArgumentsWithSpacesAndQuotesArriveWhole) {
  Env* env = Env::Default();
  int code = -1;
  const WideString text = u"a \"quoted\" text\\";
  ASSERT_TRUE(env->RunProcessAndWait(ChildProgram(), {u"exit", u"5", text}, WideToUtf8(text), &code));
  EXPECT_EQ(code, 5);
}

TEST(RunProcessAndWait, AMissingProgramIsNotStarted) {
  test::TempFolder dir;
  int code = -1;
  EXPECT_FALSE(Env::Default()->RunProcessAndWait(dir / "no-such-program", {}, "", &code));
  EXPECT_EQ(code, -1);
}

// The command runs on its own; the test waits for its file with short polls.
TEST(StartHiddenProcess, RunsTheCommandLineWithoutWaiting) {
  test::TempFolder dir;
  Env* env = Env::Default();
  WideString out = dir / "started.txt";
  WideString cmd = u"\"" + ChildProgram() + u"\" write \"" + out + u"\" done";
  ASSERT_TRUE(env->StartHiddenProcess(cmd));
  Bytes read;
  for (int i = 0; i < 2000 && !(env->ReadFile(out, &read) && read == "done"); ++i) env->SleepMillis(10);
  EXPECT_EQ(read, "done");
  EXPECT_FALSE(env->StartHiddenProcess(u""));
}

}  // namespace
}  // namespace orl
