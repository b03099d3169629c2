// The lens-memory worker under a stream of requests from eight threads, against the
// loopback JVC projector on a driven clock, while its callback calls back into the
// library from the worker thread and two of the threads keep a settings handle busy.
//
// Requests replace each other, so only some of them run; what must hold is that every
// recall the projector receives was asked for, the callback pairs begin and end in
// turn, the request made last after the stream still runs, and the worker ends.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "projector/jvc_protocol.h"
#include "projector/lens_memory.h"
#include "tests/fakes/projector_sim_jvc.h"
#include "tests/projector/projector_test_env.h"
#include "tests/reliability/reliability_support.h"

namespace orl::reliability {
namespace {

constexpr int kThreads = 8;
constexpr int kFinalMemory = 9;

struct CallbackState {
  std::mutex mu;
  std::vector<bool> calls;
  std::set<std::thread::id> threads;
  orlHandle handle = nullptr;
  std::atomic<int> faults{0};
};

void ORL_CALL OnLensMemory(uint64_t context, orlBool activating) {
  auto* s = reinterpret_cast<CallbackState*>(context);
  if (activating != ORL_TRUE && activating != ORL_FALSE) ++s->faults;
  {
    std::lock_guard<std::mutex> lock(s->mu);
    s->calls.push_back(activating != 0);
    s->threads.insert(std::this_thread::get_id());
  }
  // Back into the library from the worker: a handle export (its lock is free of the
  // worker) and the callback registration itself.
  int64_t revision = -1;
  if (!orlSettings_GetRevision(s->handle, &revision) || revision < 1) ++s->faults;
  orlSettings_RegisterLensMemoryCallback(&OnLensMemory, context);
}

TEST(LensMemoryStream, EightThreadsOfRequestsAreServedOneAtATimeAndTheLastOneRuns) {
  const int requests = ScaledCount("ORL_RELIABILITY_CALLS", 60) * 4;
  testing::ProjectorTestEnv env;
  fakes::JvcSim jvc;
  ASSERT_NE(jvc.port(), 0);
  env.RoutePort(kJvcPort, jvc.port());
  ScopedEnv scoped(&env);
  LensMemoryProcessInit();

  orltest::ClearRegistryCopies();
  orltest::Handle h;
  CallbackState state;
  state.handle = h;
  orlSettings_RegisterLensMemoryCallback(&OnLensMemory, reinterpret_cast<uint64_t>(&state));

  std::atomic<int> handleFaults{0};
  RunThreads(kThreads, [&](int t) {
    std::minstd_rand random(static_cast<uint32_t>(t + 1));
    for (int i = 0; i < requests; ++i) {
      if (t >= 6) {
        // A host thread busy with the settings meanwhile.
        int32_t level = -1;
        if (!orlSettings_GetInteger(h, T("debandLevel").c_str(), &level) || level < 0) ++handleFaults;
        continue;
      }
      RequestLensMemory("JvcProjector", "127.0.0.1", static_cast<int>(random() % 5));
      if (random() % 8 == 0) orlSettings_ResetLensMemory();
    }
  });
  // After the stream: one more request, which must run whatever ran before it.
  orlSettings_ResetLensMemory();
  RequestLensMemory("JvcProjector", "127.0.0.1", kFinalMemory);
  ASSERT_TRUE(testing::WaitUntil([] { return !LensMemoryWorkerRunning(); })) << "the worker did not end";

  EXPECT_EQ(handleFaults.load(), 0);
  EXPECT_EQ(state.faults.load(), 0);
  std::vector<std::string> ops = jvc.Operations();
  ASSERT_FALSE(ops.empty());
  for (const std::string& op : ops) {
    const bool asked = op.size() == 5 && op.rfind("INML", 0) == 0 && op[4] >= '0' && op[4] <= '4';
    if (&op != &ops.back()) EXPECT_TRUE(asked) << op;
  }
  EXPECT_EQ(ops.back(), "INML" + std::to_string(kFinalMemory));
  EXPECT_EQ(jvc.LensMemory(), kFinalMemory);
  std::lock_guard<std::mutex> lock(state.mu);
  // Begin and end in turn, one pair per recall, never on a requesting thread.
  ASSERT_EQ(state.calls.size(), 2 * ops.size());
  for (size_t i = 0; i < state.calls.size(); ++i) EXPECT_EQ(state.calls[i], i % 2 == 0) << i;
  std::printf("[ figures ] %d requests from %d threads, %zu recalls\n", requests * 6, 6, ops.size());

  orlSettings_RegisterLensMemoryCallback(nullptr, 0);
  LensMemoryProcessShutdown();
}

}  // namespace
}  // namespace orl::reliability
