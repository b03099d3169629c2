// The TCP link under both projector protocols: address checks, the 1024-byte answer
// limit and the retry rule of send-and-receive, over real loopback sockets.
#include "projector/tcp_transport.h"

#include <gtest/gtest.h>

#include "projector/ipv4_address.h"
#include "tests/fakes/projector_sim_server.h"
#include "tests/projector/projector_test_env.h"

namespace orl {
namespace {

using fakes::SimConnection;
using fakes::SimServer;
using testing::ProjectorTestEnv;

// Checks the IPv4 text parser, then drives TcpTransport against small servers whose handlers play
// the peer. The data tests compare what the link returned with the bytes the server recorded.
// Elapsed times can be compared exactly because the link's waits are measured on env_'s clock,
// which a handler can also advance, while real sleeps leave it alone. The retry test closes the
// link before it counts requests, which lets the handler's read loop end.
size_t Count(const Bytes& haystack, const Bytes& needle) {
  size_t n = 0;
  for (size_t at = haystack.find(needle); at != Bytes::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

// Leading zeros are read as decimal and dropped, so "010" gives 10 and not an octal 8. A part has
// at most three digits, which is why "0001.2.3.4" fails although its value would fit.
TEST(Ipv4Address, OnlyDottedDecimalIsAccepted) {
  struct Case {
    const char* text;
    const char* canonical;  // null: rejected
  } cases[] = {
      {"192.168.1.20", "192.168.1.20"}, {"0.0.0.0", "0.0.0.0"},       {"255.255.255.255", "255.255.255.255"},
      {"010.001.000.009", "10.1.0.9"},  {"256.1.1.1", nullptr},        {"1.2.3", nullptr},
      {"1.2.3.4.5", nullptr},           {"127.1", nullptr},            {"0x7f.0.0.1", nullptr},
      {"localhost", nullptr},           {" 1.2.3.4", nullptr},         {"1.2.3.4 ", nullptr},
      {"1..2.3", nullptr},              {"1.2.3.4.", nullptr},         {"0001.2.3.4", nullptr},
      {"", nullptr},                    {"-1.2.3.4", nullptr},         {"1.2.3.4\n", nullptr},
  };
  for (const Case& c : cases) {
    // The preset text shows that a refused address leaves the output untouched.
    std::string out = "unchanged";
    bool ok = ParseDottedIpv4(c.text, &out);
    EXPECT_EQ(ok, c.canonical != nullptr) << c.text;
    if (c.canonical) EXPECT_EQ(out, c.canonical) << c.text;
    if (!c.canonical) EXPECT_EQ(out, "unchanged") << c.text;
  }
}

class TcpTransportTest : public ::testing::Test {
 protected:
  ProjectorTestEnv env_;
  ScopedEnv scoped_{&env_};
};

TEST_F(TcpTransportTest, AddressesOtherThanDottedDecimalNeverConnect) {
  // A live server, so a failed connect can only be due to the address text.
  SimServer server([](SimConnection& c) { c.DrainUntilClosed(); });
  ASSERT_NE(server.port(), 0);
  TcpTransport link;
  for (const char* address : {"localhost", "127.1", "0x7f000001", "127.0.0.1:80", ""}) {
    EXPECT_FALSE(link.Connect(address, server.port())) << address;
    EXPECT_FALSE(link.Connected());
  }
  // The link refused the addresses itself, before asking the Env for a connection.
  EXPECT_TRUE(env_.Connects().empty());
  // The platform layer is as strict on its own.
  EXPECT_EQ(Env::Default()->TcpConnect("127.1", server.port(), 2000), nullptr);
  EXPECT_EQ(Env::Default()->TcpConnect("localhost", server.port(), 2000), nullptr);
  // The same call with a full address succeeds, so the null results above are not caused by the
  // port.
  EXPECT_NE(Env::Default()->TcpConnect("127.0.0.1", server.port(), 2000), nullptr);
}

TEST_F(TcpTransportTest, RefusedConnectionFails) {
  uint16_t closedPort;
  {
    SimServer gone(nullptr);
    closedPort = gone.port();
  }
  TcpTransport link;
  EXPECT_FALSE(link.Connect("127.0.0.1", closedPort));
  EXPECT_FALSE(link.Connected());
  // After a failed connect both calls fail quietly: Receive returns nothing and Send returns
  // false.
  EXPECT_TRUE(link.Receive(5000).empty());
  EXPECT_FALSE(link.Send("x"));
}

TEST_F(TcpTransportTest, SendsExactBytesAndReadsAtMost1024) {
  Bytes big;
  // Steps of 7 run through all 256 byte values before repeating, so lost or shifted bytes show up
  // in the comparison.
  for (int i = 0; i < 3000; ++i) big += static_cast<char>(i * 7);
  SimServer server([&](SimConnection& c) {
    Bytes in;
    if (c.ReadExactly(4, &in)) c.Write(big);
    c.DrainUntilClosed();
  });
  TcpTransport link;
  ASSERT_TRUE(link.Connect("127.0.0.1", server.port()));
  // The explicit length is needed because the literal begins with a zero byte, which would
  // otherwise end the string at once.
  ASSERT_TRUE(link.Send(Bytes("\x00\x89\x0A\xFF", 4)));
  Bytes answer = link.Receive(5000);
  ASSERT_FALSE(answer.empty());
  // TCP may deliver any first part of the 3000 bytes, so the test accepts any non-empty prefix
  // within the limit.
  EXPECT_LE(answer.size(), TcpTransport::kMaxAnswerBytes);
  EXPECT_EQ(answer, big.substr(0, answer.size()));
  link.Close();
  EXPECT_EQ(server.Received(), Bytes("\x00\x89\x0A\xFF", 4));
}

// How often the request is sent and what elapsed time is reported, for peers that
// answer, answer late, stay silent or hang up.
TEST_F(TcpTransportTest, SendAndReceiveRetryRule) {
  enum class Peer { Answers, AnswersLate, Silent, HangsUp };
  struct Case {
    const char* name;
    Peer peer;
    // The time spent on a failed try decides about the next: up to 1500 ms it is repeated, to
    // three tries in all, while 1501 ms ends the call after one.
    uint32_t timeoutMs;
    size_t sends;
    // Covers a single try and not the sum: three tries of 200 ms report 200, not 600.
    uint32_t elapsedMs;
    bool answered;
  } cases[] = {
      {"answer at once", Peer::Answers, 5000, 1, 0, true},
      {"answer after 700 ms", Peer::AnswersLate, 5000, 1, 700, true},
      {"real time-out is not retried", Peer::Silent, 5000, 1, 5000, false},
      {"just over the limit", Peer::Silent, 1501, 1, 1501, false},
      {"limit itself is retried", Peer::Silent, 1500, 3, 1500, false},
      {"short time-out, three tries", Peer::Silent, 200, 3, 200, false},
      {"hang-up, three quick tries", Peer::HangsUp, 5000, 3, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SimServer server([&](SimConnection& c) {
      // Returning ends the handler without reading or answering, which the link sees as a hang-up.
      if (k.peer == Peer::HangsUp) return;
      Bytes in;
      while (c.ReadExactly(3, &in)) {
        // The clock moves before the answer is written, so the link finds 700 ms gone when "ok"
        // arrives.
        if (k.peer == Peer::AnswersLate) env_.Advance(700);
        if (k.peer != Peer::Silent) c.Write("ok");
      }
    });
    TcpTransport link;
    ASSERT_TRUE(link.Connect("127.0.0.1", server.port()));
    // An odd preset, so that rows expecting 0 prove the call wrote the elapsed time.
    uint32_t elapsed = 12345;
    Bytes answer = link.SendAndReceive("REQ", k.timeoutMs, &elapsed);
    link.Close();
    EXPECT_EQ(answer, k.answered ? "ok" : "");
    EXPECT_EQ(elapsed, k.elapsedMs);
    if (k.peer != Peer::HangsUp) {
      // The server has read every request once the link is closed and it drained.
      testing::WaitUntil([&] { return Count(server.Received(), "REQ") >= k.sends; });
      // The wait above stops at enough requests; this exact comparison also catches one too many.
      EXPECT_EQ(Count(server.Received(), "REQ"), k.sends);
    }
  }
}

// Serves as the completeness test for answers; the empty check must come first, as back() on an
// empty string is undefined.
bool EndsWithLine(const Bytes& b) { return !b.empty() && b.back() == '\n'; }

// Answers are a stream: an answer split into segments is read until it is complete or
// the time-out passes; one that outgrows the bound without being complete is refused.
TEST_F(TcpTransportTest, AnswersAreReadUntilComplete) {
  // With its line end this is 1501 bytes, so the first 1024 hold no '\n' and the answer cannot be
  // complete within the bound.
  Bytes longLine(1500, 'x');
  longLine += '\n';
  struct Case {
    const char* name;
    std::vector<Bytes> segments;  // written with a real pause between them
    // When null, whatever the first read brings counts as the answer.
    AnswerComplete complete;
    Bytes answer;
    uint32_t clockMs;  // engine clock spent
  } cases[] = {
      {"split line read whole", {"ab", "c\n"}, EndsWithLine, "abc\n", 0},
      {"three segments", {"a", "b", "c\n"}, EndsWithLine, "abc\n", 0},
      {"without a shape: first segment", {"ab", "c\n"}, nullptr, "ab", 0},
      {"never complete: what came, after the time-out", {"ab"}, EndsWithLine, "ab", 5000},
      {"longer than the bound", {longLine}, EndsWithLine, "", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SimServer server([&](SimConnection& c) {
      Bytes in;
      if (!c.ReadExactly(1, &in)) return;
      for (const Bytes& segment : k.segments) {
        c.Write(segment);
        // The real pause keeps the segments apart on the wire. It does not move the engine clock,
        // so the split rows still expect 0 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
      }
      c.DrainUntilClosed();
    });
    TcpTransport link;
    ASSERT_TRUE(link.Connect("127.0.0.1", server.port()));
    uint64_t start = env_.NowMillis();
    Bytes answer = link.SendAndReceive("?", 5000, nullptr, k.complete);
    EXPECT_EQ(answer, k.answer) << answer.size();
    // Only the answer that never completes uses up the 5000 ms; the oversized one is given up at
    // once.
    EXPECT_EQ(env_.NowMillis() - start, k.clockMs);
    link.Close();
    // The oversized answer comes back empty after 0 ms, just as a hang-up does, yet it must not
    // set off the quick retries.
    EXPECT_EQ(server.Received(), "?");  // never sent again
  }
}

}  // namespace
}  // namespace orl
