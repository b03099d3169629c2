// The recursive lock, threads, caller memory and the thread's last error.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "platform/env.h"

namespace orl {
namespace {

// Checks locking, threads, caller memory, the per-thread error code and the clock, each on its
// own. Threads come from Env::StartThread and write into locals of the test, which are read after
// Join(), so the final checks need no lock. While the threads run, the lock test's counter relies
// on RecursiveLock and the others on atomics or a single writer.
TEST(RecursiveLock, OwnerReentersAndOthersAreExcluded) {
  RecursiveLock lock;
  long counter = 0;  // deliberately not atomic: the lock alone protects it
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) {
      LockGuard outer(lock);
      LockGuard inner(lock);  // the owner enters again without blocking
      ++counter;
    }
  };
  std::vector<std::unique_ptr<ThreadHandle>> threads;
  for (int t = 0; t < 4; ++t) {
    threads.push_back(Env::Default()->StartThread(work));
    ASSERT_NE(threads.back(), nullptr);
  }
  for (auto& t : threads) t->Join();
  EXPECT_EQ(counter, 4 * 20000);
}

TEST(Threads, RunJoinAndSurviveAThrowingFunction) {
  std::atomic<int> ran{0};
  auto a = Env::Default()->StartThread([&] { ran += 1; });
  auto b = Env::Default()->StartThread([&] { ran += 10; }, /*holdsModule=*/true);
  auto c = Env::Default()->StartThread([&] {
    ran += 100;
    // Must be stopped inside the thread: an exception that escapes a std::thread function ends the
    // program, and c still has to join normally.
    throw 1;
  });
  ASSERT_TRUE(a && b && c);
  a->Join();
  b->Join();
  c->Join();
  // Distinct addends tell who ran: 101 would mean that b did not.
  EXPECT_EQ(ran.load(), 111);
  EXPECT_EQ(Env::Default()->StartThread(nullptr), nullptr);
}

TEST(CallerMemory, IsZeroFilled) {
  auto* p = static_cast<unsigned char*>(AllocCallerMemory(4096));
  ASSERT_NE(p, nullptr);
  unsigned char zeros[4096] = {};
  EXPECT_EQ(std::memcmp(p, zeros, sizeof zeros), 0);
  FreeCallerMemory(p);
  EXPECT_EQ(AllocCallerMemory(0), nullptr);
  FreeCallerMemory(nullptr);
}

TEST(LastError, BelongsToTheThread) {
  SetThreadLastError(5);
  // Starts at 1 so that the 0 expected later must come from the thread, whose value begins clear
  // despite the 5 set here.
  uint32_t seenInThread = 1, afterSet = 0;
  auto t = Env::Default()->StartThread([&] {
    seenInThread = GetThreadLastError();
    SetThreadLastError(234);
    afterSet = GetThreadLastError();
  });
  ASSERT_NE(t, nullptr);
  t->Join();
  EXPECT_EQ(seenInThread, 0u);
  EXPECT_EQ(afterSet, 234u);
  EXPECT_EQ(GetThreadLastError(), 5u);
  SetThreadLastError(0);
}

TEST(Clock, TicksAdvanceAcrossASleep) {
  Env* env = Env::Default();
  uint64_t start = env->NowMillis();
  env->SleepMillis(5);
  // One millisecond of slack: readings of 10 and 14 still pass.
  EXPECT_GE(env->NowMillis() - start, 4u);
  Env::LocalTime now = env->Now();
  EXPECT_GE(now.year, 2020);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12);
  EXPECT_TRUE(now.day >= 1 && now.day <= 31);
}

}  // namespace
}  // namespace orl
