// JVC answers and sessions: the exact bytes on the wire, the acknowledgement rules and
// the three-session limit, against the loopback simulator.
#include "projector/jvc_protocol.h"

#include <gtest/gtest.h>

#include "platform/sha256.h"
#include "tests/fakes/projector_sim_jvc.h"
#include "tests/projector/projector_test_env.h"

namespace orl {
namespace {

using fakes::JvcSim;
using fakes::JvcSimOptions;
using testing::B;
using testing::ProjectorTestEnv;

// The search resumes one byte after each hit, so overlapping matches count: "aaa" holds "aa"
// twice. The needle must not be empty, since an empty one matches at every position.
size_t Count(const Bytes& haystack, const Bytes& needle) {
  size_t n = 0;
  for (size_t at = haystack.find(needle); at != Bytes::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

// Six bytes: a cut to five loses only the closing 0x0A, which the tests below use as the smallest
// possible truncation.
const Bytes kAckPW = B({0x06, 0x89, 0x01, 'P', 'W', 0x0A});
// Stops before the value byte, so each test appends its own value and, where wanted, the final
// 0x0A.
const Bytes kHeadPW = B({0x40, 0x89, 0x01, 'P', 'W'});

// The acknowledgement has to come first and be complete. Alone it means "read on" (kNeedResponse),
// while anything after it must be a full response. Eleven bytes of acknowledgement plus header
// fail, and a twelfth byte turns them into a value.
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
    // Reset for each row, so a value read by an earlier row cannot satisfy a later one. Rows that
    // yield no value expect it to stay 0.
    uint8_t value = 0;
    EXPECT_EQ(EvaluateJvcReferenceAnswer("PW", c.answer, &value), c.step) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }
}

TEST(JvcAnswers, ResponsesAndOperationAcks) {
  uint8_t value = 0;
  EXPECT_TRUE(EvaluateJvcResponse("PW", kHeadPW + "1\x0A", &value));
  EXPECT_EQ(value, '1');
  // The value byte is the sixth one. A bare five-byte header has none and must fail rather than
  // read past the end.
  EXPECT_FALSE(EvaluateJvcResponse("PW", kHeadPW, &value));
  EXPECT_FALSE(EvaluateJvcResponse("PW", kHeadPW.substr(0, 4), &value));
  EXPECT_FALSE(EvaluateJvcResponse("PW", "", &value));

  const Bytes ack = B({0x06, 0x89, 0x01, 'I', 'N', 0x0A});
  // An acknowledgement repeats only the first two letters of a command, so "INML5" is confirmed by
  // 'I', 'N' and the digit cannot be checked from it.
  EXPECT_TRUE(IsJvcOperationAck("INML5", ack));
  EXPECT_FALSE(IsJvcOperationAck("INML5", ack.substr(0, 5)));  // truncated
  EXPECT_FALSE(IsJvcOperationAck("INML5", ack + ack));          // not exactly the ack
  EXPECT_FALSE(IsJvcOperationAck("PW", ack));
  // A command shorter than two letters is never acknowledged, even by bytes framed in the same way
  // around its single letter.
  EXPECT_FALSE(IsJvcOperationAck("I", B({0x06, 0x89, 0x01, 'I', 0x0A})));
  EXPECT_FALSE(IsJvcOperationAck("INML5", ""));

  // Queries and operations share the framing 0x89 0x01, command, 0x0A and differ in the first
  // byte: 0x3F asks, 0x21 acts. Unlike the acknowledgement, an operation request carries the whole
  // command.
  EXPECT_EQ(JvcReferenceRequest("PW"), B({0x3F, 0x89, 0x01, 'P', 'W', 0x0A}));
  EXPECT_EQ(JvcOperationRequest("INML5"), B({0x21, 0x89, 0x01, 'I', 'N', 'M', 'L', '5', 0x0A}));
}

// Digests checked against an independent SHA-256 (coreutils' sha256sum), over the
// block boundaries where padding goes wrong.
TEST(JvcPassword, Sha256Vectors) {
  // SHA-256 works on 64-byte blocks and appends one marker byte and an 8-byte length. 55 bytes
  // just fit (55 + 1 + 8 = 64), the 56-byte text spills into a second block, and 64 bytes need a
  // block made of padding alone.
  struct Case {
    std::string text;
    const char* hex;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
  };
  for (const Case& c : cases) EXPECT_EQ(Sha256Hex(c.text), c.hex) << c.text.size() << " bytes";
}

TEST(JvcPassword, SessionRequestForms) {
  EXPECT_EQ(JvcSessionRequest("", JvcPasswordForm::kSha256), "PJREQ");  // no password: as before
  // The padded form fills the password with zero bytes up to ten: 6 for "PJREQ_" plus 10 makes 16.
  // The explicit length is needed because a plain literal would end at the first zero byte.
  EXPECT_EQ(JvcSessionRequest("secret12", JvcPasswordForm::kPadded), Bytes("PJREQ_secret12\0\0", 16));
  EXPECT_EQ(JvcSessionRequest("secret12", JvcPasswordForm::kSha256),
            "PJREQ_5fd60fb8477241fa96208e9da452435fb2feb7c5cb1851a778b07ff7d41fb9db");
  EXPECT_EQ(JvcSessionRequest("secret12", JvcPasswordForm::kSha256Pj),
            "PJREQ_190e4c9d3783cbcbc0215ef3dd93c7903a7ff0b0b4e7ac165cd16632fee5488c");
  // Ten characters fill the field exactly, so no zero byte follows. One more gives an empty
  // request instead of a shortened password.
  EXPECT_EQ(JvcSessionRequest("0123456789", JvcPasswordForm::kPadded), "PJREQ_0123456789");
  EXPECT_EQ(JvcSessionRequest("0123456789a", JvcPasswordForm::kPadded), "");  // does not fit
  // kAuto is a search order and not a wire form, so it has to be resolved to a concrete form
  // before a request can be built.
  EXPECT_EQ(JvcSessionRequest("secret12", JvcPasswordForm::kAuto), "");
}

class JvcSessionTest : public ::testing::Test {
 protected:
  // What the engine learns about a projector outlives the JvcProjector object, so it is dropped
  // before each test. Otherwise a password form or a recent connection from one test could change
  // the requests and pauses of the next.
  void SetUp() override {
    ASSERT_NE(sim_.port(), 0);
    ForgetJvcSessions();
  }
  // Each call builds a new object, so whatever two consecutive calls share in these tests is kept
  // outside it.
  JvcProjector Projector(JvcCredentials credentials = {}, Deadline deadline = Deadline::None()) {
    return JvcProjector("127.0.0.1", sim_.port(), credentials, deadline);
  }
  // What followed "PJREQ" on each connection from the first-th on: "" for a plain session
  // request, "_..." for one with a password; "-" for a connection without any.
  std::vector<Bytes> SessionRequests(size_t first) {
    std::vector<Bytes> out;
    std::vector<Bytes> sessions = sim_.Sessions();
    for (size_t i = first; i < sessions.size(); ++i) {
      const Bytes& b = sessions[i];
      // An empty or short session also compares unequal here, so a connection on which nothing was
      // sent shows up as "-".
      if (b.compare(0, 5, "PJREQ") != 0) {
        out.push_back("-");
        continue;
      }
      // The session request ends where the first command starts, at 0x3F for a query or else at
      // 0x21. These are the characters '?' and '!', so test passwords must contain neither. Zero
      // padding survives: "PJREQ_secret12" with two zero bytes yields 11 bytes.
      size_t end = b.find('\x3F') != Bytes::npos ? b.find('\x3F') : b.find('\x21');
      out.push_back(b.substr(5, end == Bytes::npos ? Bytes::npos : end - 5));
    }
    return out;
  }
  // Reference and Operation run on the calling thread, so its sleeps are exactly the engine's
  // pauses.
  std::vector<uint32_t> MySleeps() const { return env_.SleepsOn(std::this_thread::get_id()); }

  ProjectorTestEnv env_;
  // Declared after env_, whose address it takes, and therefore destroyed before it.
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
    // Configure does not restart the simulator's counters, so tests compare against a count taken
    // just before the call.
    size_t before = sim_.ConnectionCount();
    uint8_t value = 0;
    ASSERT_EQ(Projector().Reference("PW", &value), ProjectorReply::kOk);
    EXPECT_EQ(value, '1');
    ASSERT_EQ(sim_.ConnectionCount(), before + 1);
    EXPECT_EQ(sim_.Sessions().back(), "PJREQ" + B({0x3F, 0x89, 0x01, 'P', 'W', 0x0A}));
  }
  // The pause after each PJACK, and the reconnect pause before the second connection.
  EXPECT_EQ(MySleeps(), (std::vector<uint32_t>{100, kJvcReconnectPauseMs, 100}));
}

TEST_F(JvcSessionTest, OperationOnTheWireReportsTheAckTime) {
  JvcSimOptions o;
  o.ackDelayMs = 350;
  sim_.Configure(o);
  uint32_t elapsed = 0;
  ASSERT_EQ(Projector().Operation("INML7", 30000, &elapsed), ProjectorReply::kOk);
  // Equality can be exact because the manual clock moves only when told to, whatever real time the
  // exchange takes.
  EXPECT_EQ(elapsed, 350u);
  EXPECT_EQ(sim_.Received(), "PJREQ" + B({0x21, 0x89, 0x01, 'I', 'N', 'M', 'L', '7', 0x0A}));
  EXPECT_EQ(sim_.Operations(), std::vector<std::string>{"INML7"});
}

TEST_F(JvcSessionTest, WrongGreetingsUseUpTheThreeSessions) {
  JvcSimOptions o;
  // Two bad sessions leave one of the three: 1000 ms after each failure, then the usual 100 ms
  // after the PJACK of the good one.
  o.wrongGreetingSessions = 2;
  sim_.Configure(o);
  uint8_t value = 0;
  EXPECT_EQ(Projector().Reference("PW", &value), ProjectorReply::kOk);
  EXPECT_EQ(sim_.ConnectionCount(), 3u);
  EXPECT_EQ(MySleeps(), (std::vector<uint32_t>{1000, 1000, 100}));

  o.wrongGreetingSessions = 3;
  sim_.Configure(o);
  env_.ClearRecords();
  EXPECT_EQ(Projector().Reference("PW", &value), ProjectorReply::kBadAnswer);
  // Three more connections on top of the first call's three. There are only two 1000 ms pauses,
  // because none follows the last failed session.
  EXPECT_EQ(sim_.ConnectionCount(), 6u);
  // The first connection follows the last one of the call before: the reconnect pause.
  EXPECT_EQ(MySleeps(), (std::vector<uint32_t>{kJvcReconnectPauseMs, 1000, 1000}));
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
  // The greeting has to match exactly; one extra byte makes the session fail just like a wrong
  // greeting.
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
    // Repeatable noise. The multiplier is odd, so each run of 256 bytes contains every byte value
    // once; the first byte is 7, so it cannot pass for an acknowledgement, which starts with 6.
    for (int i = 0; i < 1024; ++i) o.referenceAnswer += static_cast<char>(i * 31 + 7);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim_.Configure(c.options);
    size_t before = sim_.ConnectionCount();
    uint64_t start = env_.NowMillis();
    uint8_t value = 0x55;
    EXPECT_NE(Projector().Reference("PW", &value), ProjectorReply::kOk);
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
  EXPECT_EQ(Projector().Operation("INML1", 30000, &elapsed), ProjectorReply::kBadAnswer);
  // A damaged acknowledgement leads to a new session that sends the operation again, so one call
  // can put the same command on the wire three times.
  EXPECT_EQ(sim_.Operations().size(), 3u);

  // No acknowledgement within 30 seconds: a real time-out, each session sends once.
  o = JvcSimOptions();
  o.ackOperations = false;
  sim_.Configure(o);
  EXPECT_EQ(Projector().Operation("INML1", 30000, &elapsed), ProjectorReply::kNoAnswer);
  EXPECT_EQ(sim_.Operations().size(), 6u);
  // Elapsed covers the wait of one session, not the 90000 ms that three sessions take together.
  // The count above has grown from 3 to 6 because the simulator keeps its list across Configure.
  EXPECT_EQ(elapsed, 30000u);
}

// One underscore, eight password characters and two zero bytes: 11 in all, the padded form as it
// follows "PJREQ".
const Bytes kFormA = Bytes("_secret12\0\0", 11);
// Both hashed forms append a fixed suffix to the password before hashing: JVCKW for kSha256, and
// JVCKWPJ for kSha256Pj below. What is sent is 64 hex digits after the underscore.
const Bytes kFormB = "_" + Sha256Hex("secret12JVCKW");
const Bytes kFormC = "_" + Sha256Hex("secret12JVCKWPJ");

TEST_F(JvcSessionTest, AutoFindsThePasswordFormNewestFirstAndRemembersIt) {
  struct Case {
    char simForm;
    std::vector<Bytes> firstCall;  // session requests, one connection each
  } cases[] = {
      {'c', {kFormC}},
      {'b', {kFormC, kFormB}},
      {'a', {kFormC, kFormB, kFormA}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.simForm);
    // Needed for each row: without it the third row would start with the form that the second one
    // found, and its first request would not be form c.
    ForgetJvcSessions();
    JvcSimOptions o;
    o.password = "secret12";
    o.passwordForm = c.simForm;
    sim_.Configure(o);
    size_t before = sim_.ConnectionCount();
    uint8_t value = 0;
    ASSERT_EQ(Projector({"secret12"}).Reference("PW", &value), ProjectorReply::kOk);
    EXPECT_EQ(value, '1');
    // With simulator form 'a', c and b are refused and a is accepted, which takes three
    // connections. The following call then needs only one, with form a.
    EXPECT_EQ(SessionRequests(before), c.firstCall);
    // The next call starts with the form that worked.
    before = sim_.ConnectionCount();
    ASSERT_EQ(Projector({"secret12"}).Reference("PW", &value), ProjectorReply::kOk);
    EXPECT_EQ(SessionRequests(before), std::vector<Bytes>{c.firstCall.back()});
  }
}

// A refusal is final for the credentials sent, so the same request is not repeated in another
// session. Only the automatic mode goes on, and it does so with the next form, until all three
// have been refused.
TEST_F(JvcSessionTest, RefusedSessionRequestsEndTheCall) {
  JvcSimOptions o;
  o.password = "secret12";
  o.passwordForm = 'b';
  sim_.Configure(o);
  uint8_t value = 0;
  struct Case {
    const char* name;
    JvcCredentials credentials;
    std::vector<Bytes> requests;
  } cases[] = {
      // "PJREQ" alone is refused: one connection, not three sessions.
      {"no password", {}, {""}},
      {"wrong password, all forms", {"secret13"},
       {"_" + Sha256Hex("secret13JVCKWPJ"), "_" + Sha256Hex("secret13JVCKW"), Bytes("_secret13\0\0", 11)}},
      {"configured form alone", {"secret12", JvcPasswordForm::kSha256Pj}, {kFormC}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t before = sim_.ConnectionCount();
    EXPECT_EQ(Projector(c.credentials).Reference("PW", &value), ProjectorReply::kRefused);
    EXPECT_EQ(SessionRequests(before), c.requests);
  }
  // The same simulator accepts the right password in the right form, which shows that the refusals
  // above came from the credentials. A configured form is sent as it is, with no search.
  size_t before = sim_.ConnectionCount();
  EXPECT_EQ(Projector({"secret12", JvcPasswordForm::kSha256}).Reference("PW", &value), ProjectorReply::kOk);
  EXPECT_EQ(SessionRequests(before), std::vector<Bytes>{kFormB});
}

TEST_F(JvcSessionTest, BusyGreetingsBackOffWithoutSpendingSessions) {
  JvcSimOptions o;
  o.busyGreetings = 3;
  o.wrongGreetingSessions = 2;  // then two broken sessions: the third of three still runs
  sim_.Configure(o);
  uint8_t value = 0;
  // Six connections: three busy, two with a wrong greeting, one good. If busy greetings used up
  // sessions, the call would have ended after the third.
  EXPECT_EQ(Projector().Reference("PW", &value), ProjectorReply::kOk);
  EXPECT_EQ(sim_.ConnectionCount(), 6u);
  EXPECT_EQ(MySleeps(), (std::vector<uint32_t>{1000, 2000, 4000, 1000, 1000, 100}));
  // After a busy greeting nothing is sent.
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(sim_.Sessions()[i], "") << i;

  // Busy for good: the back-offs add up to the budget, then the call gives up.
  o = JvcSimOptions();
  o.busyGreetings = -1;
  sim_.Configure(o);
  env_.ClearRecords();
  size_t before = sim_.ConnectionCount();
  uint64_t start = env_.NowMillis();
  EXPECT_EQ(Projector().Reference("PW", &value), ProjectorReply::kBusy);
  EXPECT_EQ(sim_.ConnectionCount() - before, 6u);
  // The back-off doubles from 1000 ms and stays at 4000: 1000 + 2000 + 4000 + 4000 + 4000 = 15000.
  // The sixth busy greeting finds the budget spent, so the call returns without another pause.
  EXPECT_EQ(MySleeps(), (std::vector<uint32_t>{kJvcReconnectPauseMs, 1000, 2000, 4000, 4000, 4000}));
  EXPECT_EQ(env_.NowMillis() - start, kJvcReconnectPauseMs + JvcProjector::kBusyBudgetMs);
}

// Answers split over two segments are read whole: nothing is sent twice.
TEST_F(JvcSessionTest, SplitAnswersAreReadWhole) {
  JvcSimOptions o;
  o.splitAnswers = true;
  o.password = "secret12";
  sim_.Configure(o);
  uint8_t value = 0;
  ASSERT_EQ(Projector({"secret12", JvcPasswordForm::kSha256}).Reference("PW", &value), ProjectorReply::kOk);
  EXPECT_EQ(value, '1');
  uint32_t elapsed = 0;
  ASSERT_EQ(Projector({"secret12", JvcPasswordForm::kSha256}).Operation("INML4", 30000, &elapsed),
            ProjectorReply::kOk);
  EXPECT_EQ(sim_.Operations(), std::vector<std::string>{"INML4"});
  EXPECT_EQ(sim_.ConnectionCount(), 2u);
  // Searches the raw bytes as well, so a command sent a second time would show even if the
  // simulator had listed it only once.
  EXPECT_EQ(Count(sim_.Received(), JvcOperationRequest("INML4")), 1u);
}

TEST_F(JvcSessionTest, DeadlineCutsEveryWaitShort) {
  JvcSimOptions o;
  o.ackOperations = false;
  sim_.Configure(o);
  uint64_t start = env_.NowMillis();
  uint32_t elapsed = 0;
  // The deadline covers the whole call and beats the 30000 ms allowed for the acknowledgement.
  // After the 100 ms pause that follows PJACK, 11900 ms are left to wait; then no time remains for
  // a second session, so the operation goes out once.
  EXPECT_EQ(Projector({}, Deadline::After(12000)).Operation("INML1", 30000, &elapsed), ProjectorReply::kNoAnswer);
  EXPECT_EQ(env_.NowMillis() - start, 12000u);
  EXPECT_EQ(sim_.Operations().size(), 1u);
}

}  // namespace
}  // namespace orl
