// The lens-memory worker end to end: requests in, bytes on the wire to the simulated
// JVC and Sony projectors, and the host's callback sequence, on a driven clock.
#include "orlSettings.h"
#include "projector/lens_memory.h"

#include <gtest/gtest.h>

#include "projector/jvc_protocol.h"
#include "projector/sony_sdcp.h"
#include "tests/fakes/projector_sim_jvc.h"
#include "tests/fakes/projector_sim_sony.h"
#include "tests/projector/projector_test_env.h"

namespace orl {
namespace {

using fakes::JvcSim;
using fakes::JvcSimOptions;
using fakes::SonySim;
using fakes::SonySimOptions;
using testing::B;
using testing::ProjectorTestEnv;

// One callback as the host sees it: activating is true when a recall begins and false when its end
// is reported.
struct Call {
  bool activating;
  uint64_t at;  // clock time of the call
};

// The worker runs on its own thread and reports through OnCallback, which stores time and thread
// under mu_. Tests send a request, call WaitIdle, and then compare the simulators' logs, the
// callbacks and the worker's sleeps. The sleeps pass on the driven clock, so a 29-second travel
// wait costs no real time.
class LensMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(jvc_.port(), 0);
    ASSERT_NE(sony_.port(), 0);
    // Requests name an address but no port, so both standard ports are led to the simulators.
    env_.RoutePort(kJvcPort, jvc_.port());
    env_.RoutePort(kSonyPort, sony_.port());
    LensMemoryProcessInit();
    RegisterLensMemoryCallback(&LensMemoryTest::OnCallback, reinterpret_cast<uint64_t>(this));
  }
  void TearDown() override {
    // The worker holds this fixture's address as callback context and talks to its simulators, so
    // it has to end before the members are destroyed.
    WaitIdle();
    LensMemoryProcessShutdown();
  }

  // Static because the registration takes a plain function pointer; the fixture travels in the
  // context value. It runs on the worker's thread.
  static void ORL_CALL OnCallback(uint64_t context, orlBool activating) {
    auto* self = reinterpret_cast<LensMemoryTest*>(context);
    EXPECT_TRUE(activating == ORL_TRUE || activating == ORL_FALSE);
    {
      // The lock covers the recording only. It is released before onCall_, which may run test code
      // that takes mu_ again, and std::mutex is not recursive.
      std::lock_guard<std::mutex> lock(self->mu_);
      self->calls_.push_back({activating != 0, self->env_.NowMillis()});
      self->workerThread_ = std::this_thread::get_id();
    }
    if (self->onCall_) self->onCall_(activating != 0);
  }

  // Waits (real time, bounded) until the worker has ended.
  void WaitIdle() {
    // Real time is used because the driven clock says nothing about whether the thread has
    // finished.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (LensMemoryWorkerRunning() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A fatal assertion in a helper leaves only the helper, so the calling test goes on after a
    // failure here.
    ASSERT_FALSE(LensMemoryWorkerRunning()) << "the worker did not end";
  }

  std::vector<bool> CallSequence() {
    std::lock_guard<std::mutex> lock(mu_);
    std::vector<bool> out;
    for (const Call& c : calls_) out.push_back(c.activating);
    return out;
  }
  std::vector<Call> Calls() {
    std::lock_guard<std::mutex> lock(mu_);
    return calls_;
  }
  // Picks out the sleeps of the thread that made the latest callback. Before a first callback
  // workerThread_ is a default id, which stands for no thread.
  std::vector<uint32_t> WorkerSleeps() {
    std::lock_guard<std::mutex> lock(mu_);
    return env_.SleepsOn(workerThread_);
  }

  ProjectorTestEnv env_;
  ScopedEnv scoped_{&env_};
  JvcSim jvc_;
  SonySim sony_;
  std::mutex mu_;
  std::vector<Call> calls_;
  std::thread::id workerThread_;
  std::function<void(bool)> onCall_;
};

using Ops = std::vector<std::string>;

TEST_F(LensMemoryTest, JvcRecallOnTheWire) {
  RequestLensMemory("JvcProjector", "127.0.0.1", 3);
  WaitIdle();
  // The power query and the lens operation each get a session of their own, and the memory number
  // goes out as the digit '3'.
  EXPECT_EQ(jvc_.Sessions(), (std::vector<Bytes>{
                                 "PJREQ" + B({0x3F, 0x89, 0x01, 'P', 'W', 0x0A}),
                                 "PJREQ" + B({0x21, 0x89, 0x01, 'I', 'N', 'M', 'L', '3', 0x0A}),
                             }));
  EXPECT_EQ(jvc_.LensMemory(), 3);
  EXPECT_EQ(CallSequence(), (std::vector<bool>{true, false}));
  // The reconnect pause between the power query and the lens command; a quick
  // acknowledgement: the lens travels 29 seconds before the end is reported.
  EXPECT_EQ(WorkerSleeps(), (std::vector<uint32_t>{100, 500, 100, 29000, 1000}));
  auto calls = Calls();
  ASSERT_EQ(calls.size(), 2u);
  // 100 + 500 + 100 + 29000 = 29700. The last 1000 ms are slept after the end was reported and
  // therefore do not count.
  EXPECT_EQ(calls[1].at - calls[0].at, 29700u);
}

TEST_F(LensMemoryTest, JvcTravelWaitOnlyAfterAQuickAcknowledgement) {
  struct Case {
    uint32_t ackDelayMs;
    // The limit is 500 ms: an acknowledgement after 499 ms still counts as quick, one after 500 ms
    // does not and drops the 29000 ms wait.
    bool travelWait;
  } cases[] = {{0, true}, {499, true}, {500, false}, {2500, false}};
  int memory = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ackDelayMs);
    JvcSimOptions o;
    o.ackDelayMs = c.ackDelayMs;
    jvc_.Configure(o);
    // Clearing without the lock is fine because WaitIdle has seen the previous worker end.
    calls_.clear();
    env_.ClearRecords();
    // The number goes up each time, since a repeat of the last request would be dropped and no
    // recall would run.
    RequestLensMemory("JvcProjector", "127.0.0.1", memory++);
    WaitIdle();
    EXPECT_EQ(CallSequence(), (std::vector<bool>{true, false}));
    std::vector<uint32_t> want = {100, 500, 100};
    if (c.travelWait) want.push_back(29000);
    want.push_back(1000);
    EXPECT_EQ(WorkerSleeps(), want);
  }
}

TEST_F(LensMemoryTest, JvcProjectorOffOrUnreachableStillGetsTheCallbackPair) {
  JvcSimOptions o;
  o.power = '0';
  jvc_.Configure(o);
  RequestLensMemory("JvcProjector", "127.0.0.1", 2);
  WaitIdle();
  EXPECT_EQ(CallSequence(), (std::vector<bool>{true, false}));
  EXPECT_TRUE(jvc_.Operations().empty());
  // One connection for the power query; the answer '0' ends the recall before a second one for the
  // operation.
  EXPECT_EQ(jvc_.ConnectionCount(), 1u);

  // Wrong greetings: the power query fails three times, is asked once more, fails
  // three more times, and no operation is sent.
  o = JvcSimOptions();
  o.wrongGreetingSessions = -1;
  jvc_.Configure(o);
  calls_.clear();
  env_.ClearRecords();
  RequestLensMemory("JvcProjector", "127.0.0.1", 4);
  WaitIdle();
  EXPECT_EQ(CallSequence(), (std::vector<bool>{true, false}));
  EXPECT_EQ(jvc_.ConnectionCount(), 1u + 6u);
  EXPECT_TRUE(jvc_.Operations().empty());
  // The second query follows the first one's last connection: the reconnect pause.
  EXPECT_EQ(WorkerSleeps(), (std::vector<uint32_t>{1000, 1000, 500, 1000, 1000, 1000}));

  // An address that is not dotted-decimal never reaches the network.
  calls_.clear();
  env_.ClearRecords();
  RequestLensMemory("JvcProjector", "projector", 4);
  WaitIdle();
  EXPECT_EQ(CallSequence(), (std::vector<bool>{true, false}));
  EXPECT_TRUE(env_.Connects().empty());
}

TEST_F(LensMemoryTest, RequestsWhileBusyReplaceEachOther) {
  // The activation of memory 5 calls back with true as well; without this flag the two requests
  // would be queued again each time.
  bool queued = false;
  onCall_ = [&](bool activating) {
    // The worker is busy with memory 1: the host asks for 2 and at once for 5.
    if (activating && !queued) {
      queued = true;
      RequestLensMemory("JvcProjector", "127.0.0.1", 2);
      RequestLensMemory("JvcProjector", "127.0.0.1", 5);
    }
  };
  RequestLensMemory("JvcProjector", "127.0.0.1", 1);
  WaitIdle();
  // Memory 2 is absent because a waiting request is replaced by the next one, not lined up behind
  // it. The recall of 1 already under way is not interrupted.
  EXPECT_EQ(jvc_.Operations(), (Ops{"INML1", "INML5"}));
  EXPECT_EQ(CallSequence(), (std::vector<bool>{true, false, true, false}));
  // The second activation follows the 1-second pause after the first.
  auto sleeps = WorkerSleeps();
  EXPECT_EQ(sleeps, (std::vector<uint32_t>{100, 500, 100, 29000, 1000, 100, 500, 100, 29000, 1000}));
}

TEST_F(LensMemoryTest, SameRequestIsDroppedUntilReset) {
  RequestLensMemory("JvcProjector", "127.0.0.1", 4);
  WaitIdle();
  RequestLensMemory("JvcProjector", "127.0.0.1", 4);
  WaitIdle();
  EXPECT_EQ(jvc_.Operations(), (Ops{"INML4"}));
  // Two connections are what one recall needs, so the repeated request was dropped before reaching
  // the network.
  EXPECT_EQ(jvc_.ConnectionCount(), 2u);
  EXPECT_EQ(CallSequence(), (std::vector<bool>{true, false}));

  ResetLensMemory();
  RequestLensMemory("JvcProjector", "127.0.0.1", 4);
  WaitIdle();
  EXPECT_EQ(jvc_.Operations(), (Ops{"INML4", "INML4"}));
  // The reset was used up by that request.
  RequestLensMemory("JvcProjector", "127.0.0.1", 4);
  WaitIdle();
  EXPECT_EQ(jvc_.Operations(), (Ops{"INML4", "INML4"}));
  // Another number, or the same number on another projector type, runs.
  RequestLensMemory("JvcProjector", "127.0.0.1", 6);
  WaitIdle();
  EXPECT_EQ(jvc_.Operations(), (Ops{"INML4", "INML4", "INML6"}));
}

TEST_F(LensMemoryTest, ResetDuringAnActivationAppliesToTheNextRequest) {
  onCall_ = [&](bool activating) {
    // The reset arrives while memory 8 is being recalled. It has to survive the end of that
    // recall, or the second request would count as a repeat.
    if (activating) ResetLensMemory();
  };
  RequestLensMemory("JvcProjector", "127.0.0.1", 8);
  WaitIdle();
  // Removed so that the second activation does not reset again; the worker is idle, so nothing
  // else is using it.
  onCall_ = nullptr;
  RequestLensMemory("JvcProjector", "127.0.0.1", 8);
  WaitIdle();
  EXPECT_EQ(jvc_.Operations(), (Ops{"INML8", "INML8"}));
}

TEST_F(LensMemoryTest, RepeatMarkerRunsEveryRequest) {
  env_.SetMarker(true);
  // SetUp has already initialised without the marker, so initialisation is run again after setting
  // it, and the callback is registered anew.
  LensMemoryProcessInit();
  RegisterLensMemoryCallback(&LensMemoryTest::OnCallback, reinterpret_cast<uint64_t>(this));
  for (int i = 0; i < 3; ++i) {
    RequestLensMemory("JvcProjector", "127.0.0.1", 4);
    WaitIdle();
  }
  EXPECT_EQ(jvc_.Operations(), (Ops{"INML4", "INML4", "INML4"}));
}

TEST_F(LensMemoryTest, SonyRecallOnTheWire) {
  sony_.SetPicturePosition(0);
  RequestLensMemory("SonyProjector", "127.0.0.1", 2);
  WaitIdle();
  // Power is asked first, then the current picture position. As the answer 0 differs from 2, the
  // set follows, each packet on its own connection.
  EXPECT_EQ(sony_.Packets(), (std::vector<Bytes>{
                                 SdcpGetRequest(0x0102),
                                 SdcpGetRequest(0x0066),
                                 SdcpSetRequest(0x0066, 2),
                             }));
  EXPECT_EQ(sony_.Received(), B({0x02, 0x0A, 'S', 'O', 'N', 'Y', 0x01, 0x01, 0x02, 0x00,  //
                                 0x02, 0x0A, 'S', 'O', 'N', 'Y', 0x01, 0x00, 0x66, 0x00,  //
                                 0x02, 0x0A, 'S', 'O', 'N', 'Y', 0x00, 0x00, 0x66, 0x02, 0x00, 0x02}));
  EXPECT_EQ(sony_.ConnectionCount(), 3u);
  EXPECT_EQ(sony_.PicturePosition(), 2);
  EXPECT_EQ(CallSequence(), (std::vector<bool>{true, false}));
  // Unlike a JVC recall there are no reconnect pauses: just the travel wait before the end is
  // reported and the closing second.
  EXPECT_EQ(WorkerSleeps(), (std::vector<uint32_t>{29000, 1000}));
  EXPECT_TRUE(jvc_.Received().empty());
}

TEST_F(LensMemoryTest, SonyLeftAloneWhenAlreadyThereOrOff) {
  sony_.SetPicturePosition(3);
  RequestLensMemory("SonyProjector", "127.0.0.1", 3);
  WaitIdle();
  EXPECT_EQ(sony_.Packets(), (std::vector<Bytes>{SdcpGetRequest(0x0102), SdcpGetRequest(0x0066)}));
  // The host hears nothing when no set is sent, whereas a JVC recall reports its pair even if the
  // projector is off.
  EXPECT_TRUE(CallSequence().empty());

  SonySimOptions o;
  o.power = 4;  // cooling down
  sony_.Configure(o);
  RequestLensMemory("SonyProjector", "127.0.0.1", 1);
  WaitIdle();
  // Two packets from the first request plus one power query; state 4 ends the second request
  // before the position is read.
  EXPECT_EQ(sony_.Packets().size(), 3u);
  EXPECT_TRUE(CallSequence().empty());
  EXPECT_EQ(sony_.PicturePosition(), 3);
}

TEST_F(LensMemoryTest, SonyPowerQueryIsAskedOnceMore) {
  SonySimOptions o;
  o.failPowerQueries = 1;
  sony_.Configure(o);
  RequestLensMemory("SonyProjector", "127.0.0.1", 1);
  WaitIdle();
  EXPECT_EQ(sony_.Packets(), (std::vector<Bytes>{SdcpGetRequest(0x0102), SdcpGetRequest(0x0102),
                                                 SdcpGetRequest(0x0066), SdcpSetRequest(0x0066, 1)}));
  EXPECT_EQ(CallSequence(), (std::vector<bool>{true, false}));

  // Two failures: the projector is left alone.
  o.failPowerQueries = 2;
  sony_.Configure(o);
  calls_.clear();
  RequestLensMemory("SonyProjector", "127.0.0.1", 2);
  WaitIdle();
  // Four packets from the first recall plus two failed power queries. Neither a position query nor
  // a set follows, and no callback is made.
  EXPECT_EQ(sony_.Packets().size(), 6u);
  EXPECT_TRUE(CallSequence().empty());
}

TEST_F(LensMemoryTest, SonyUnansweredSetSkipsTheTravelWait) {
  SonySimOptions o;
  o.answerSets = false;
  sony_.Configure(o);
  RequestLensMemory("SonyProjector", "127.0.0.1", 4);
  WaitIdle();
  // The set did take effect in the simulator although no reply came, so the callback pair is still
  // reported. The time spent waiting for the reply is not a sleep, which leaves only the closing
  // 1000 ms below.
  EXPECT_EQ(sony_.PicturePosition(), 4);
  EXPECT_EQ(CallSequence(), (std::vector<bool>{true, false}));
  EXPECT_EQ(WorkerSleeps(), (std::vector<uint32_t>{1000}));
}

TEST_F(LensMemoryTest, NullCallbackDisablesNotifications) {
  RegisterLensMemoryCallback(nullptr, 0);
  RequestLensMemory("JvcProjector", "127.0.0.1", 9);
  WaitIdle();
  // The recall itself does not depend on a callback; just the notification is left out.
  EXPECT_EQ(jvc_.Operations(), (Ops{"INML9"}));
  EXPECT_TRUE(CallSequence().empty());
}

TEST_F(LensMemoryTest, RequestStaysPendingWhenNoThreadCanStart) {
  env_.SetThreadsFail(true);
  RequestLensMemory("JvcProjector", "127.0.0.1", 1);
  EXPECT_FALSE(LensMemoryWorkerRunning());
  env_.SetThreadsFail(false);
  // The waiting request for 1 is replaced by this one, so once a thread can start only memory 2 is
  // recalled.
  RequestLensMemory("JvcProjector", "127.0.0.1", 2);
  WaitIdle();
  EXPECT_EQ(jvc_.Operations(), (Ops{"INML2"}));
}

TEST(LensMemoryFlags, EnabledFlagOnlyEverTurnsOn) {
  // The flag belongs to the process, not to a fixture, so it is cleared first in case another test
  // left it on, and cleared again at the end for the tests that follow.
  LensMemoryProcessShutdown();
  EXPECT_FALSE(LensMemoryHandlingEnabled());
  EnableLensMemoryHandling();
  EnableLensMemoryHandling();
  EXPECT_TRUE(LensMemoryHandlingEnabled());
  LensMemoryProcessShutdown();
}

}  // namespace
}  // namespace orl
