// Starting programs: the child program orl_test_child is built beside this test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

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
  ASSERT_TRUE(env->RunProcessAndWait(ChildProgram(), {u"exit", u"7", u"hello world"}, "hello world", &code, {}));
  EXPECT_EQ(code, 7);
  ASSERT_TRUE(env->RunProcessAndWait(ChildProgram(), {u"exit", u"0", u"expected"}, "other", &code, {}));
  EXPECT_EQ(code, 99);  // the input arrived and differed
  // More input than a pipe buffers: written while the child reads.
  Bytes big(1 << 20, 'q');
  ASSERT_TRUE(env->RunProcessAndWait(ChildProgram(), {u"exit", u"3", u""}, big, &code, {}));
  EXPECT_EQ(code, 99);
}

TEST(RunProcessAndWait, ArgumentsWithSpacesAndQuotesArriveWhole) {
  Env* env = Env::Default();
  int code = -1;
  const WideString text = u"a \"quoted\" text\\";
  ASSERT_TRUE(env->RunProcessAndWait(ChildProgram(), {u"exit", u"5", text}, WideToUtf8(text), &code, {}));
  EXPECT_EQ(code, 5);
}

TEST(RunProcessAndWait, AMissingProgramIsNotStarted) {
  test::TempFolder dir;
  int code = -1;
  EXPECT_FALSE(Env::Default()->RunProcessAndWait(dir / "no-such-program", {}, "", &code, {}));
  EXPECT_EQ(code, -1);
}

// Reads a file that another process may still hold open for writing: under Wine the
// console host of a child that has ended keeps the child's handles a moment longer.
Bytes ReadShared(const WideString& path) {
  std::ifstream f(std::filesystem::path(path), std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return f ? s.str() : "<unreadable>";
}

// A child's output goes to the file it is given, or nowhere, but never into the host's
// own standard output: a host that is a console program prints its results there.
TEST(RunProcessAndWait, OutputGoesToTheGivenFileOrNowhere) {
  test::TempFolder dir;
  Env* env = Env::Default();
  WideString log = dir / "child.log";
  ASSERT_TRUE(env->WriteFileAtomic(log, "left from before, longer than the output"));
  int code = -1;
  ASSERT_TRUE(env->RunProcessAndWait(ChildProgram(), {u"say", u"to out|", u"to err"}, "", &code, log));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadShared(log), "to out|to err");
  EXPECT_FALSE(env->RunProcessAndWait(ChildProgram(), {u"say", u"a", u"b"}, "", &code, dir / "no/such/folder/log"));

  // The host's standard output is a file for a moment; the child must leave it empty.
  WideString hostOut = dir / "host-stdout.txt";
  std::FILE* f = std::fopen(WideToUtf8(hostOut).c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fflush(stdout);
  int saved = ::dup(1);
  ASSERT_GE(saved, 0);
  ASSERT_NE(::dup2(::fileno(f), 1), -1);  // 1 on POSIX, 0 with Windows' C runtime
  bool ran = env->RunProcessAndWait(ChildProgram(), {u"say", u"to out|", u"to err"}, "", &code, {});
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(saved);
  std::fclose(f);
  EXPECT_TRUE(ran);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadShared(hostOut), "");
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
