// Helpers of the reliability tests: the scale knobs the reliability script turns up,
// threads run under a watchdog, and the settings paths the tests write.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/env.h"
#include "tests/api/api_test_support.h"

namespace orl::reliability {

using orltest::Bytes;
using orltest::T;
using orltest::Text;

// A count from the environment (the reliability script raises them), or `fallback`.
inline int ScaledCount(const char* variable, int fallback) {
  std::string v = Env::Default()->GetEnvVar(variable);
  int n = v.empty() ? 0 : std::atoi(v.c_str());
  return n > 0 ? n : fallback;
}

// Four text settings of the renderer catalogue with an empty range (any text is valid)
// and the empty text as default; the concurrency tests give one to each writer.
inline const char* const kFreeTexts[] = {
    "config\\keys\\keySourceBlackInc",
    "config\\keys\\keySourceBlackDec",
    "config\\keys\\keySourceWhiteInc",
    "config\\keys\\keySourceWhiteDec",
};

// Runs fn(0..n-1) on n threads and waits for all of them. A thread that has not ended
// within `limit` means a deadlock: the test cannot join it, so the program stops with
// a message instead of hanging until the test driver's time-out.
inline void RunThreads(int n, const std::function<void(int)>& fn,
                       std::chrono::seconds limit = std::chrono::seconds(600)) {
  std::mutex mu;
  std::condition_variable cv;
  int finished = 0;
  std::vector<std::thread> threads;
  for (int i = 0; i < n; ++i) {
    threads.emplace_back([&, i] {
      fn(i);
      std::lock_guard<std::mutex> lock(mu);
      ++finished;
      cv.notify_all();
    });
  }
  {
    std::unique_lock<std::mutex> lock(mu);
    if (!cv.wait_for(lock, limit, [&] { return finished == n; })) {
      std::fprintf(stderr, "deadlock: %d of %d threads still running after %lld s\n", n - finished, n,
                   static_cast<long long>(limit.count()));
      std::fflush(stderr);
      std::abort();
    }
  }
  for (std::thread& t : threads) t.join();
}

// A text setting read through the export; "<none>" when it does not resolve.
inline std::string ReadText(orlHandle h, const std::string& path) { return orltest::GetString(h, path); }

}  // namespace orl::reliability
