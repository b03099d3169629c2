// Direct recalls: every outcome a host can be told, against the JVC and Sony stand-ins
// on a driven clock, the checks of the request, and the projector configuration file.
#include "projector/direct_recall.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "projector/lens_memory.h"
#include "platform/secret_memory.h"
#include "tests/fakes/file_protection.h"
#include "tests/fakes/projector_sim_jvc.h"
#include "tests/fakes/projector_sim_sony.h"
#include "tests/projector/projector_test_env.h"

namespace orl {
namespace {

using fakes::JvcSim;
using fakes::JvcSimOptions;
using fakes::SonySim;
using fakes::SonySimOptions;
using testing::ProjectorTestEnv;

// Runs recalls against both simulators over loopback. Each request carries the simulator's own
// port, and the configuration path points at a missing file until WriteConfig replaces it, so a
// configuration on the machine running the tests has no influence.
class DirectRecallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(jvc_.port(), 0);
    ASSERT_NE(sony_.port(), 0);
    ForgetJvcSessions();
    // No configuration file unless a test writes one.
    env_.SetEnvVar("ORL_PROJECTOR_CONFIG", (dir_ / "none.ini").string());
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    std::filesystem::remove_all(dir_, ec);
  }

  // Secret and form stay unset, which leaves them to the configuration file; a test that sets them
  // overrides it.
  DirectRecall Jvc(int number) {
    DirectRecall r;
    r.kind = "JvcProjector";
    r.address = "127.0.0.1";
    r.port = jvc_.port();
    r.number = number;
    return r;
  }
  DirectRecall Sony(int number) {
    DirectRecall r = Jvc(number);
    r.kind = "SonyProjector";
    r.port = sony_.port();
    return r;
  }
  // Binary mode keeps the line breaks exactly as the test wrote them, so a "\r\n" in the text is
  // the same on every platform.
  void WriteConfig(const std::string& text) {
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "projectors.ini", std::ios::binary) << text;
    env_.SetEnvVar("ORL_PROJECTOR_CONFIG", (dir_ / "projectors.ini").string());
  }

  // The declaration order matters: scoped_ points at env_, so env_ has to be constructed first
  // and, as members are destroyed in reverse, outlive both scoped_ and the simulators.
  ProjectorTestEnv env_;
  ScopedEnv scoped_{&env_};
  JvcSim jvc_;
  SonySim sony_;
  // The fixture's address makes the name distinct among fixtures alive in this process. The
  // directory itself is created by WriteConfig.
  std::filesystem::path dir_ = std::filesystem::temp_directory_path() /
                               ("orl-projector-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
};

// The port number is read before the local simulator is destroyed, so the caller gets a port that
// was just in use and that the "not there" cases expect to refuse connections.
uint16_t ClosedPort() {
  JvcSim gone;
  return gone.port();
}

TEST_F(DirectRecallTest, EveryOutcome) {
  struct Case {
    const char* name;
    // A function rather than a finished request, because building it also configures the
    // simulator. That has to happen right before the case runs; done while the table is built, the
    // last configuration would apply to all cases.
    std::function<DirectRecall()> request;
    LensOutcome outcome;
    uint16_t errorCode = 0;
    // -1 is expected where no power state was learned, for example after a refused password or a
    // failed connection. JVC states are characters ('1'), Sony states plain numbers (3).
    int powerState = -1;
    std::vector<std::string> jvcOps = {};  // what the JVC projector was told
  };
  // tweak and number are captured by value because they are parameters of this outer lambda and
  // are gone by the time the case runs. Starting from fresh options keeps one case's settings out
  // of the next.
  auto jvcWith = [&](auto tweak, int number = 3) {
    return [&, tweak, number] {
      JvcSimOptions o;
      tweak(o);
      jvc_.Configure(o);
      return Jvc(number);
    };
  };
  auto sonyWith = [&](auto tweak, int number = 3) {
    return [&, tweak, number] {
      SonySimOptions o;
      tweak(o);
      sony_.Configure(o);
      // Position 0 differs from the default number 3, so a set is needed. The "already there" case
      // asks for 0 instead and must end without one.
      sony_.SetPicturePosition(0);
      return Sony(number);
    };
  };
  // The last column separates failures before the operation from failures after it. Refused, busy
  // and standby cases list no operation, while a missing or cut acknowledgement shows the
  // operation sent three times.
  const Case cases[] = {
      {"JVC acknowledges", jvcWith([](JvcSimOptions&) {}), LensOutcome::kRecalled, 0, '1', {"INML3"}},
      {"JVC acknowledges slowly", jvcWith([](JvcSimOptions& o) { o.ackDelayMs = 20000; }), LensOutcome::kRecalled, 0,
       '1', {"INML3"}},
      {"JVC answers split", jvcWith([](JvcSimOptions& o) { o.splitAnswers = true; }), LensOutcome::kRecalled, 0, '1',
       {"INML3"}},
      {"JVC password", jvcWith([](JvcSimOptions& o) { o.password = "secret12"; }, 5), LensOutcome::kRefused},
      {"JVC standby", jvcWith([](JvcSimOptions& o) { o.power = '0'; }), LensOutcome::kProjectorOff, 0, '0'},
      {"JVC busy", jvcWith([](JvcSimOptions& o) { o.busyGreetings = -1; }), LensOutcome::kBusy},
      {"JVC busy for a while", jvcWith([](JvcSimOptions& o) { o.busyGreetings = 4; }), LensOutcome::kRecalled, 0,
       '1', {"INML3"}},
      {"JVC never acknowledges", jvcWith([](JvcSimOptions& o) { o.ackOperations = false; }), LensOutcome::kTimedOut, 0,
       '1', {"INML3", "INML3", "INML3"}},
      {"JVC cut acknowledgement", jvcWith([](JvcSimOptions& o) { o.truncatedAck = true; }), LensOutcome::kBadAnswer,
       0, '1', {"INML3", "INML3", "INML3"}},
      {"JVC wrong greeting", jvcWith([](JvcSimOptions& o) { o.wrongGreetingSessions = -1; }),
       LensOutcome::kBadAnswer},
      {"JVC silent", jvcWith([](JvcSimOptions& o) { o.silent = true; }), LensOutcome::kTimedOut},
      {"JVC not there", [&] {
         DirectRecall r = Jvc(1);
         r.port = ClosedPort();
         return r;
       },
       LensOutcome::kUnreachable},
      {"Sony sets", sonyWith([](SonySimOptions&) {}), LensOutcome::kRecalled, 0, 3},
      {"Sony answers split", sonyWith([](SonySimOptions& o) { o.splitAnswers = true; }), LensOutcome::kRecalled, 0, 3},
      {"Sony already there", sonyWith([](SonySimOptions&) {}, 0), LensOutcome::kAlreadyThere, 0, 3},
      {"Sony standby", sonyWith([](SonySimOptions& o) { o.power = 0; }), LensOutcome::kProjectorOff, 0, 0},
      {"Sony cooling", sonyWith([](SonySimOptions& o) { o.power = 4; }), LensOutcome::kProjectorOff, 0, 4},
      {"Sony starting up, then on", sonyWith([](SonySimOptions& o) { o.powerSequence = {1, 2, 2, 3}; }),
       LensOutcome::kRecalled, 0, 3},
      {"Sony starting up for good", sonyWith([](SonySimOptions& o) { o.power = 1; }), LensOutcome::kTimedOut, 0, 1},
      {"Sony other community", sonyWith([](SonySimOptions& o) { o.community = "ABCD"; }), LensOutcome::kRefused,
       kSdcpErrorDifferentCommunity},
      {"Sony error code", sonyWith([](SonySimOptions& o) { o.setError = 0x0180; }), LensOutcome::kErrorCode, 0x0180,
       3},
      {"Sony set never answered", sonyWith([](SonySimOptions& o) { o.answerSets = false; }), LensOutcome::kTimedOut,
       0, 3},
      {"Sony not there", [&] {
         DirectRecall r = Sony(1);
         r.port = ClosedPort();
         return r;
       },
       LensOutcome::kUnreachable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DirectRecall request = c.request();
    // The operation log can still hold entries of earlier cases, so the position is noted here and
    // only the tail after it is compared with jvcOps.
    size_t opsBefore = jvc_.Operations().size();
    env_.ClearRecords();
    uint64_t start = env_.NowMillis();
    LensRecallResult result;
    // True says that the request was well formed and was tried, even when the projector is off or
    // unreachable; the outcome field tells how it went.
    ASSERT_TRUE(RecallLensMemoryDirectly(request, &result));
    EXPECT_EQ(static_cast<int>(result.outcome), static_cast<int>(c.outcome));
    EXPECT_EQ(result.errorCode, c.errorCode);
    EXPECT_EQ(result.powerState, c.powerState);
    std::vector<std::string> ops = jvc_.Operations();
    EXPECT_EQ(std::vector<std::string>(ops.begin() + static_cast<long>(opsBefore), ops.end()), c.jvcOps);
    // No lens travel wait, and never longer than the default time-out.
    for (uint32_t ms : env_.SleepsOn(std::this_thread::get_id())) EXPECT_NE(ms, kLensTravelMs);
    EXPECT_LE(env_.NowMillis() - start, kDirectRecallDefaultTimeoutMs);
  }
}

TEST_F(DirectRecallTest, TheTimeoutBoundsTheWholeRecall) {
  for (uint32_t timeout : {1000u, 7000u, 45000u}) {
    SCOPED_TRACE(timeout);
    JvcSimOptions o;
    o.ackOperations = false;
    jvc_.Configure(o);
    DirectRecall r = Jvc(2);
    r.timeoutMs = static_cast<int32_t>(timeout);
    uint64_t start = env_.NowMillis();
    LensRecallResult result;
    ASSERT_TRUE(RecallLensMemoryDirectly(r, &result));
    EXPECT_EQ(static_cast<int>(result.outcome), static_cast<int>(LensOutcome::kTimedOut));
    // Exact equality is possible because the clock is driven, not real. The unanswered JVC recall
    // uses up its whole allowance: 1000, 7000 and 45000 ms.
    EXPECT_EQ(env_.NowMillis() - start, timeout);

    SonySimOptions so;
    so.answerSets = false;
    sony_.Configure(so);
    // The simulator's position must differ from the requested 2, otherwise the recall would end as
    // already there and send no set.
    sony_.SetPicturePosition(0);
    r = Sony(2);
    r.timeoutMs = static_cast<int32_t>(timeout);
    start = env_.NowMillis();
    ASSERT_TRUE(RecallLensMemoryDirectly(r, &result));
    EXPECT_EQ(static_cast<int>(result.outcome), static_cast<int>(LensOutcome::kTimedOut));
    // The set is sent once and its reply awaited for 30 seconds at most.
    EXPECT_EQ(env_.NowMillis() - start, std::min(timeout, kLensCommandTimeoutMs));
  }
}

TEST_F(DirectRecallTest, RequestsAreCheckedBeforeAnyConnection) {
  // Each entry spoils an otherwise valid JVC request. Kinds are case-sensitive, addresses need all
  // four decimal parts, and numbers end at 9. The port has to be checked in its wide type:
  // narrowed to 16 bits, 65536 would turn into 0 and -1 into 65535.
  std::vector<std::function<void(DirectRecall&)>> bad = {
      [](DirectRecall& r) { r.kind = "EpsonProjector"; },
      [](DirectRecall& r) { r.kind = "jvcprojector"; },
      [](DirectRecall& r) { r.address = "projector.local"; },
      [](DirectRecall& r) { r.address = "127.1"; },
      [](DirectRecall& r) { r.number = 10; },
      [](DirectRecall& r) { r.number = -1; },
      [](DirectRecall& r) { r.port = 65536; },
      [](DirectRecall& r) { r.port = -1; },
      [](DirectRecall& r) { r.form = "md5"; },
      [](DirectRecall& r) {
        r.kind = "SonyProjector";
        // For Sony the secret is the community. Five characters are rejected here, whereas the
        // four of "ABCD" are used successfully in the configuration test.
        r.secret = "SONY1";
      },
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    DirectRecall r = Jvc(1);
    bad[i](r);
    LensRecallResult result;
    EXPECT_FALSE(RecallLensMemoryDirectly(r, &result)) << i;
  }
  // Returning false is not enough; a rejected request must not have opened a connection either.
  EXPECT_TRUE(env_.Connects().empty());
}

TEST_F(DirectRecallTest, PasswordAndCommunityFromTheConfiguration) {
  JvcSimOptions o;
  o.password = "secret12";
  o.passwordForm = 'a';
  jvc_.Configure(o);
  SonySimOptions so;
  so.community = "ABCD";
  sony_.Configure(so);
  LensRecallResult result;
  // No file is configured yet and the request has no secret, so the projector's password check
  // fails. This is the baseline for the success below.
  ASSERT_TRUE(RecallLensMemoryDirectly(Jvc(4), &result));
  EXPECT_EQ(static_cast<int>(result.outcome), static_cast<int>(LensOutcome::kRefused));

  WriteConfig("; projectors\n[127.0.0.2]\npassword=other\n[127.000.0.1]\r\nPassword = secret12 \r\n"
              "passwordForm=padded\ncommunity=ABCD\n");
  // The refused recall above has already connected, so only the difference counts.
  size_t before = jvc_.ConnectionCount();
  ASSERT_TRUE(RecallLensMemoryDirectly(Jvc(4), &result));
  EXPECT_EQ(static_cast<int>(result.outcome), static_cast<int>(LensOutcome::kRecalled));
  EXPECT_EQ(jvc_.ConnectionCount() - before, 2u);  // the configured form alone, no search
  ASSERT_TRUE(RecallLensMemoryDirectly(Sony(4), &result));
  EXPECT_EQ(static_cast<int>(result.outcome), static_cast<int>(LensOutcome::kRecalled));

  // Given secrets win over the configuration; an empty one means none.
  DirectRecall r = Jvc(4);
  r.secret = "";
  ASSERT_TRUE(RecallLensMemoryDirectly(r, &result));
  EXPECT_EQ(static_cast<int>(result.outcome), static_cast<int>(LensOutcome::kRefused));
  r = Sony(4);
  // An empty secret here replaces the configured "ABCD", and the error code shows that the
  // projector itself turned the recall down.
  r.secret = "";
  ASSERT_TRUE(RecallLensMemoryDirectly(r, &result));
  EXPECT_EQ(static_cast<int>(result.outcome), static_cast<int>(LensOutcome::kRefused));
  EXPECT_EQ(result.errorCode, kSdcpErrorDifferentCommunity);
}

// While a password is held the process writes no core dump, and it may again once the
// recall is over; a configuration that other users can read is reported, without the
// password. A device named as the configuration is not read (it would never end).
TEST_F(DirectRecallTest, PasswordsAreHeldOutOfDumpsAndAnOpenConfigurationIsReported) {
  namespace fs = std::filesystem;
  JvcSimOptions o;
  o.password = "secret12";
  o.passwordForm = 'b';
  jvc_.Configure(o);
  WriteConfig("[127.0.0.1]\npassword=secret12\n");
  // Owner-only rights are set explicitly, since the rights of a new file depend on the umask and
  // the first recall must not cause a report.
  fs::permissions(dir_ / "projectors.ini", fs::perms::owner_read | fs::perms::owner_write);
  bool posix = env_.PathSeparator() == u'/';
  LensRecallResult result;
  ASSERT_TRUE(RecallLensMemoryDirectly(Jvc(2), &result));
  EXPECT_EQ(static_cast<int>(result.outcome), static_cast<int>(LensOutcome::kRecalled));
  std::vector<bool> dumpable = jvc_.DumpableAtSessionRequests();
  // The simulator notes at each session request whether the process could be dumped. Without this
  // check an empty list would let the loop below pass untested.
  ASSERT_FALSE(dumpable.empty());
  if (posix) {
    for (bool d : dumpable) EXPECT_FALSE(d);
  }
  EXPECT_TRUE(ProcessMayDump());
  if (posix) EXPECT_TRUE(env_.DebugLines().empty());
  // Only the POSIX branch requires an empty log up to here, so the lines added later are counted
  // from this size.
  size_t before = env_.DebugLines().size();

  // Only the access rights change; the contents stay, so the recall still succeeds and the single
  // new debug line comes from the rights alone.
  if (posix) fs::permissions(dir_ / "projectors.ini", fs::perms::others_read, fs::perm_options::add);
  else ASSERT_TRUE(fakes::OpenToEveryone(WideString((dir_ / "projectors.ini").u16string())));
  ASSERT_TRUE(RecallLensMemoryDirectly(Jvc(3), &result));
  EXPECT_EQ(static_cast<int>(result.outcome), static_cast<int>(LensOutcome::kRecalled));
  std::vector<std::string> lines = env_.DebugLines();
  ASSERT_EQ(lines.size(), before + 1);
  EXPECT_NE(lines.back().find("can be read by other users"), std::string::npos) << lines.back();
  EXPECT_EQ(lines.back().find("secret12"), std::string::npos) << lines.back();

  if (posix) {
    env_.SetEnvVar("ORL_PROJECTOR_CONFIG", "/dev/zero");
    ASSERT_TRUE(RecallLensMemoryDirectly(Jvc(4), &result));
    // Refused shows that no password came from the device, and reaching this line shows that the
    // read did not run on.
    EXPECT_EQ(static_cast<int>(result.outcome), static_cast<int>(LensOutcome::kRefused));
  }
}

// The profile-driven worker reads the same configuration.
TEST_F(DirectRecallTest, WorkerUsesTheConfiguredPassword) {
  // RequestLensMemory takes no port, so connections to the standard JVC port are led to the
  // simulator.
  env_.RoutePort(kJvcPort, jvc_.port());
  JvcSimOptions o;
  o.password = "secret12";
  o.passwordForm = 'c';
  jvc_.Configure(o);
  WriteConfig("[127.0.0.1]\npassword=secret12\n");
  LensMemoryProcessInit();
  RequestLensMemory("JvcProjector", "127.0.0.1", 6);
  // The recall runs on a worker thread; its operations can be compared only once that thread has
  // ended.
  ASSERT_TRUE(testing::WaitUntil([] { return !LensMemoryWorkerRunning(); }));
  EXPECT_EQ(jvc_.Operations(), std::vector<std::string>{"INML6"});
  LensMemoryProcessShutdown();
}

}  // namespace
}  // namespace orl
