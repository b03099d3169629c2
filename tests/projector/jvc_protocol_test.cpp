// JVC answers and sessions: the exact bytes on the wire, the acknowledgement rules and
// the three-session limit, against the loopback simulator.
#include "projector/jvc_protocol.h"

#include <gtest/gtest.h>

#include "tests/fakes/projector_sim_jvc.h"
#include "tests/projector/projector_test_env.h"

namespace orl {
namespace {

using fakes::JvcSim;
using fakes::JvcSimOptions;
using testing::B;
using testing::ProjectorTestEnv;

const Bytes kAckPW = B({0x06, 0x89, 0x01, 'P', 'W', 0x0A});
const Bytes kHeadPW = B({0x40, 0x89, 0x01, 'P', 'W'});

TEST(JvcAnswers, ReferenceAnswers) {
  struct Case {
    const char* name;
    Bytes answer;
    JvcReferenceStep step;
    uint8_t value;
  } cases[] = {
      {"ack, response and value", kAckPW + kHeadPW + "1\x0A", JvcReferenceStep::kValue, '1'},
      {"value without the final 0x0A", kAckPW + kHeadPW + "0", JvcReferenceStep::kValue, '0'},
      {"bare acknowledgement", kAckPW, JvcReferenceStep::kNeedResponse, 0},
      {"response header without its value byte", kAckPW + kHeadPW, JvcReferenceStep::kFailed, 0},
      {"truncated acknowledgement", kAckPW.substr(0, 5), JvcReferenceStep::kFailed, 0},
      {"response without acknowledgement", kHeadPW + "1\x0A", JvcReferenceStep::kFailed, 0},
      {"acknowledgement of another command", B({0x06, 0x89, 0x01, 'I', 'N', 0x0A}), JvcReferenceStep::kFailed, 0},
      {"acknowledgement with trailing noise", kAckPW + "x", JvcReferenceStep::kFailed, 0},
      {"empty", "", JvcReferenceStep::kFailed, 0},
      {"1024 bytes of noise", Bytes(1024, '\x06'), JvcReferenceStep::kFailed, 0},
  };
  for (const Case& c : cases) {
    uint8_t value = 0;
    EXPECT_EQ(EvaluateJvcReferenceAnswer("PW", c.answer, &value), c.step) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }
}

TEST(JvcAnswers, ResponsesAndOperationAcks) {
  uint8_t value = 0;
  EXPECT_TRUE(EvaluateJvcResponse("PW", kHeadPW + "1\x0A", &value));
  EXPECT_EQ(value, '1');
  EXPECT_FALSE(EvaluateJvcResponse("PW", kHeadPW, &value));
  EXPECT_FALSE(EvaluateJvcResponse("PW", kHeadPW.substr(0, 4), &value));
  EXPECT_FALSE(EvaluateJvcResponse("PW", "", &value));

  const Bytes ack = B({0x06, 0x89, 0x01, 'I', 'N', 0x0A});
  EXPECT_TRUE(IsJvcOperationAck("INML5", ack));
  EXPECT_FALSE(IsJvcOperationAck("INML5", ack.substr(0, 5)));  // truncated
  EXPECT_FALSE(IsJvcOperationAck("INML5", ack + ack));          // not exactly the ack
  EXPECT_FALSE(IsJvcOperationAck("PW", ack));
  EXPECT_FALSE(IsJvcOperationAck("I", B({0x06, 0x89, 0x01, 'I', 0x0A})));
  EXPECT_FALSE(IsJvcOperationAck("INML5", ""));

  EXPECT_EQ(JvcReferenceRequest("PW"), B({0x3F, 0x89, 0x01, 'P', 'W', 0x0A}));
  EXPECT_EQ(JvcOperationRequest("INML5"), B({0x21, 0x89, 0x01, 'I', 'N', 'M', 'L', '5', 0x0A}));
}

class JvcSessionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(sim_.port(), 0); }
  JvcProjector Projector() { return JvcProjector("127.0.0.1", sim_.port()); }
  std::vector<uint32_t> MySleeps() const { return env_.SleepsOn(std::this_thread::get_id()); }

  ProjectorTestEnv env_;
  ScopedEnv scoped_{&env_};
  JvcSim sim_;
};

TEST_F(JvcSessionTest, PowerQueryOnTheWire) {
  for (bool split : {false, true}) {
    SCOPED_TRACE(split ? "acknowledgement and response apart" : "together");
    JvcSimOptions o;
    o.power = '1';
    o.splitReference = split;
    sim_.Configure(o);
    size_t before = sim_.ConnectionCount();
    uint8_t value = 0;
    ASSERT_TRUE(Projector().Reference("PW", &value));
    EXPECT_EQ(value, '1');
    ASSERT_EQ(sim_.ConnectionCount(), before + 1);
    EXPECT_EQ(sim_.Sessions().back(), "PJREQ" + B({0x3F, 0x89, 0x01, 'P', 'W', 0x0A}));
  }
  EXPECT_EQ(MySleeps(), (std::vector<uint32_t>{100, 100}));  // the pause after each PJACK
}

TEST_F(JvcSessionTest, OperationOnTheWireReportsTheAckTime) {
  JvcSimOptions o;
  o.ackDelayMs = 350;
  sim_.Configure(o);
  uint32_t elapsed = 0;
  ASSERT_TRUE(Projector().Operation("INML7", 30000, &elapsed));
  EXPECT_EQ(elapsed, 350u);
  EXPECT_EQ(sim_.Received(), "PJREQ" + B({0x21, 0x89, 0x01, 'I', 'N', 'M', 'L', '7', 0x0A}));
  EXPECT_EQ(sim_.Operations(), std::vector<std::string>{"INML7"});
}

TEST_F(JvcSessionTest, WrongGreetingsUseUpTheThreeSessions) {
  JvcSimOptions o;
  o.wrongGreetingSessions = 2;
  sim_.Configure(o);
  uint8_t value = 0;
  EXPECT_TRUE(Projector().Reference("PW", &value));
  EXPECT_EQ(sim_.ConnectionCount(), 3u);
  EXPECT_EQ(MySleeps(), (std::vector<uint32_t>{1000, 1000, 100}));

  o.wrongGreetingSessions = 3;
  sim_.Configure(o);
  env_.ClearRecords();
  EXPECT_FALSE(Projector().Reference("PW", &value));
  EXPECT_EQ(sim_.ConnectionCount(), 6u);
  EXPECT_EQ(MySleeps(), (std::vector<uint32_t>{1000, 1000}));
  // After a wrong greeting nothing is sent.
  for (size_t i = 3; i < 6; ++i) EXPECT_EQ(sim_.Sessions()[i], "") << i;
}

// Every way an exchange can go wrong fails the call after three sessions, costs
// bounded time, and never leaves a value behind.
TEST_F(JvcSessionTest, BrokenProjectorsFailTheCall) {
  struct Case {
    const char* name;
    JvcSimOptions options;
  };
  std::vector<Case> cases;
  auto add = [&](const char* name, auto tweak) {
    JvcSimOptions o;
    tweak(o);
    cases.push_back({name, o});
  };
  add("no greeting at all", [](JvcSimOptions& o) { o.silent = true; });
  add("connection dropped", [](JvcSimOptions& o) { o.dropOnConnect = true; });
  add("greeting with a trailing byte", [](JvcSimOptions& o) { o.greeting = "PJ_OK\n"; });
  add("empty answer", [](JvcSimOptions& o) { o.hasReferenceAnswer = true; });
  add("header without value", [](JvcSimOptions& o) {
    o.hasReferenceAnswer = true;
    o.referenceAnswer = kAckPW + kHeadPW;
  });
  add("truncated acknowledgement", [](JvcSimOptions& o) {
    o.hasReferenceAnswer = true;
    o.referenceAnswer = kAckPW.substr(0, 4);
  });
  add("1024 bytes of noise", [](JvcSimOptions& o) {
    o.hasReferenceAnswer = true;
    for (int i = 0; i < 1024; ++i) o.referenceAnswer += static_cast<char>(i * 31 + 7);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim_.Configure(c.options);
    size_t before = sim_.ConnectionCount();
    uint64_t start = env_.NowMillis();
    uint8_t value = 0x55;
    EXPECT_FALSE(Projector().Reference("PW", &value));
    EXPECT_EQ(sim_.ConnectionCount(), before + 3);
    // Three sessions of at most a few 5-second waits, and the pauses between them.
    EXPECT_LE(env_.NowMillis() - start, 3u * 3 * 5000 + 2 * 1000 + 300);
  }
}

TEST_F(JvcSessionTest, OperationAcknowledgementRules) {
  JvcSimOptions o;
  o.truncatedAck = true;
  sim_.Configure(o);
  uint32_t elapsed = 0;
  EXPECT_FALSE(Projector().Operation("INML1", 30000, &elapsed));
  EXPECT_EQ(sim_.Operations().size(), 3u);

  // No acknowledgement within 30 seconds: a real time-out, each session sends once.
  o = JvcSimOptions();
  o.ackOperations = false;
  sim_.Configure(o);
  EXPECT_FALSE(Projector().Operation("INML1", 30000, &elapsed));
  EXPECT_EQ(sim_.Operations().size(), 6u);
  EXPECT_EQ(elapsed, 30000u);
}

}  // namespace
}  // namespace orl
