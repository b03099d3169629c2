// SDCP packets, answer checks and calls against the loopback Sony simulator.
#include "projector/sony_sdcp.h"

#include <gtest/gtest.h>

#include "tests/fakes/projector_sim_sony.h"
#include "tests/projector/projector_test_env.h"

namespace orl {
namespace {

using fakes::SonySim;
using fakes::SonySimOptions;
using testing::B;
using testing::ProjectorTestEnv;

// Checks the SDCP packet builders and parsers on literal bytes, then runs SonyProjector calls
// against a simulator on 127.0.0.1. The packet tests need no socket. The call tests share a
// fixture that puts a test Env in place, so time-outs are measured on its clock, and they judge
// each call by its reply code together with the connections and bytes the simulator recorded.
// Those records add up over a test, so later counts include the earlier calls.
const Bytes kSony = B({0x02, 0x0A, 'S', 'O', 'N', 'Y'});

TEST(SdcpPackets, RequestsOnTheWire) {
  // The byte after the community is 1 for a get; the item follows high byte first (0x0102 as 01
  // 02), then a data length of 0.
  EXPECT_EQ(SdcpGetRequest(0x0102), kSony + B({0x01, 0x01, 0x02, 0x00}));
  // A set has 0 in that place and always two data bytes, so the value 5 travels as 00 05.
  EXPECT_EQ(SdcpSetRequest(0x0066, 5), kSony + B({0x00, 0x00, 0x66, 0x02, 0x00, 0x05}));
}

TEST(SdcpPackets, GetAnswers) {
  struct Case {
    const char* name;
    Bytes answer;
    bool ok;
    // Refused rows expect 0, the value preset in the loop, so data from a bad answer must not leak
    // out.
    uint8_t value;
  } cases[] = {
      {"power on", kSony + B({0x01, 0x01, 0x02, 0x02, 0x00, 0x03}), true, 3},
      {"low byte is the value", kSony + B({0x01, 0x01, 0x02, 0x02, 0x07, 0x01}), true, 1},
      {"extra bytes after the data", kSony + B({0x01, 0x01, 0x02, 0x02, 0x00, 0x03, 0x99}), true, 3},
      {"one data byte only", kSony + B({0x01, 0x01, 0x02, 0x02, 0x00}), false, 0},
      {"header only", kSony + B({0x01, 0x01, 0x02, 0x02}), false, 0},
      {"error result", kSony + B({0x00, 0x01, 0x02, 0x02, 0x01, 0x01}), false, 0},
      {"another item", kSony + B({0x01, 0x00, 0x66, 0x02, 0x00, 0x03}), false, 0},
      {"data length not 2", kSony + B({0x01, 0x01, 0x02, 0x01, 0x00, 0x03}), false, 0},
      {"other community", B({0x02, 0x0A, 'S', 'O', 'N', 'X', 0x01, 0x01, 0x02, 0x02, 0x00, 0x03}), false, 0},
      {"empty", "", false, 0},
      {"1024 bytes of noise", Bytes(1024, '\x02'), false, 0},
  };
  for (const Case& c : cases) {
    uint8_t value = 0;
    // In an answer the byte after the community is the result, 1 for success and 0 for an error,
    // not the get or set mark it is in a request.
    EXPECT_EQ(ParseSdcpGetAnswer(0x0102, c.answer, &value), c.ok) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }
  // Result and item are enough for a set answer; the length byte may be absent.
  EXPECT_TRUE(IsSdcpSetAnswer(0x0066, kSony + B({0x01, 0x00, 0x66})));
  EXPECT_FALSE(IsSdcpSetAnswer(0x0066, kSony + B({0x01, 0x00})));
  EXPECT_FALSE(IsSdcpSetAnswer(0x0066, kSony + B({0x00, 0x00, 0x66, 0x00})));
  // A success, but for item 0x0102 instead of 0x0066.
  EXPECT_FALSE(IsSdcpSetAnswer(0x0066, kSony + B({0x01, 0x01, 0x02, 0x00})));
}

TEST(SdcpPackets, ErrorAnswersAndCompleteness) {
  uint16_t code = 0;
  EXPECT_TRUE(ParseSdcpError(kSony + B({0x00, 0x00, 0x66, 0x02, 0x01, 0x04}), &code));
  // The two data bytes form the code, high byte first: 01 04 gives 0x0104.
  EXPECT_EQ(code, 0x0104);
  // Another community in the error answer still carries the code.
  EXPECT_TRUE(ParseSdcpError(B({0x02, 0x0A, 'A', 'B', 'C', 'D', 0x00, 0x00, 0x66, 0x02, 0x02, 0x01}), &code));
  EXPECT_EQ(code, 0x0201);
  EXPECT_FALSE(ParseSdcpError(kSony + B({0x01, 0x00, 0x66, 0x02, 0x01, 0x04}), &code));  // success
  EXPECT_FALSE(ParseSdcpError(kSony + B({0x00, 0x00, 0x66, 0x02, 0x01}), &code));        // code cut
  EXPECT_FALSE(ParseSdcpError(kSony + B({0x00, 0x00, 0x66, 0x01, 0x01, 0x04}), &code));  // length 1
  // The community may differ, but the leading 0x02 may not.
  EXPECT_FALSE(ParseSdcpError(B({0x03, 0x0A}) + "SONY" + B({0x00, 0x00, 0x66, 0x02, 0x01, 0x04}), &code));

  // The tenth byte is the data length, so a packet is complete at 10 plus that many bytes: 10
  // here, 12 for the next one, which is why 11 bytes fail below.
  EXPECT_TRUE(IsSdcpPacketComplete(kSony + B({0x01, 0x00, 0x66, 0x00})));
  EXPECT_TRUE(IsSdcpPacketComplete(kSony + B({0x01, 0x01, 0x02, 0x02, 0x00, 0x03})));
  EXPECT_FALSE(IsSdcpPacketComplete(kSony + B({0x01, 0x01, 0x02, 0x02, 0x00})));
  // Nine bytes: the length itself has not arrived yet.
  EXPECT_FALSE(IsSdcpPacketComplete(kSony + B({0x01, 0x01, 0x02})));
  EXPECT_EQ(SdcpGetRequest(0x0102, "ABCD"), B({0x02, 0x0A, 'A', 'B', 'C', 'D', 0x01, 0x01, 0x02, 0x00}));
}

class SonyCallTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no call runs without a listening
  // simulator.
  void SetUp() override { ASSERT_NE(sim_.port(), 0); }
  SonyProjector Projector(std::string community = "SONY") { return SonyProjector("127.0.0.1", sim_.port(), community); }

  // Members are destroyed in reverse order: the simulator goes first, and scoped_ ends while the
  // env_ it points to still exists.
  ProjectorTestEnv env_;
  ScopedEnv scoped_{&env_};
  SonySim sim_;
};

TEST_F(SonyCallTest, GetAndSetOneConnectionEach) {
  sim_.SetPicturePosition(4);
  uint8_t value = 0;
  ASSERT_EQ(Projector().GetItem(kSdcpPowerStatus, &value), ProjectorReply::kOk);
  EXPECT_EQ(value, 3);
  ASSERT_EQ(Projector().GetItem(kSdcpPicturePosition, &value), ProjectorReply::kOk);
  EXPECT_EQ(value, 4);
  ASSERT_EQ(Projector().SetItem(kSdcpPicturePosition, 1, true, 30000), ProjectorReply::kOk);
  EXPECT_EQ(sim_.PicturePosition(), 1);
  // Two gets and one set, each over a connection of its own.
  EXPECT_EQ(sim_.ConnectionCount(), 3u);
  EXPECT_EQ(sim_.Received(), SdcpGetRequest(0x0102) + SdcpGetRequest(0x0066) + SdcpSetRequest(0x0066, 1));
}

TEST_F(SonyCallTest, FailuresAreNotRetried) {
  SonySimOptions o;
  o.dropOnConnect = true;
  sim_.Configure(o);
  uint8_t value = 0;
  // The connection was made before it was dropped, so the reply is kNoAnswer and not kUnreachable.
  EXPECT_EQ(Projector().GetItem(kSdcpPowerStatus, &value), ProjectorReply::kNoAnswer);
  EXPECT_EQ(sim_.ConnectionCount(), 1u);

  o = SonySimOptions();
  o.silent = true;
  sim_.Configure(o);
  uint64_t start = env_.NowMillis();
  EXPECT_EQ(Projector().GetItem(kSdcpPowerStatus, &value), ProjectorReply::kNoAnswer);
  // Exactly one 5000 ms wait; a second try would show up as 10000.
  EXPECT_EQ(env_.NowMillis() - start, 5000u);
  EXPECT_EQ(sim_.ConnectionCount(), 2u);

  // An unanswered set fails when a reply is awaited and counts as sent otherwise.
  o = SonySimOptions();
  o.answerSets = false;
  sim_.Configure(o);
  start = env_.NowMillis();
  EXPECT_EQ(Projector().SetItem(kSdcpPicturePosition, 2, true, 30000), ProjectorReply::kNoAnswer);
  EXPECT_EQ(env_.NowMillis() - start, 30000u);
  EXPECT_EQ(Projector().SetItem(kSdcpPicturePosition, 3, false, 30000), ProjectorReply::kOk);
  // This set returns without waiting, so the simulator may not have read it yet. The three packets
  // are the silent get and both sets; the dropped connection left none.
  EXPECT_TRUE(testing::WaitUntil([&] { return sim_.Packets().size() == 3u; }));
  EXPECT_EQ(sim_.PicturePosition(), 3);
}

TEST_F(SonyCallTest, NoSuchProjector) {
  uint16_t closedPort;
  {
    // The inner scope ends this simulator, which leaves a port number that nobody listens on.
    SonySim gone;
    closedPort = gone.port();
  }
  uint8_t value = 0;
  EXPECT_EQ(SonyProjector("127.0.0.1", closedPort).GetItem(kSdcpPowerStatus, &value), ProjectorReply::kUnreachable);
  // Not awaiting a reply does not hide a failed connection.
  EXPECT_EQ(SonyProjector("127.0.0.1", closedPort).SetItem(kSdcpPicturePosition, 1, false, 0),
            ProjectorReply::kUnreachable);
  // The port is open this time, so the failure comes from the host name, and the count below shows
  // that no connection was tried.
  EXPECT_EQ(SonyProjector("projector.local", sim_.port()).GetItem(kSdcpPowerStatus, &value),
            ProjectorReply::kUnreachable);
  EXPECT_EQ(sim_.ConnectionCount(), 0u);
}

TEST_F(SonyCallTest, CommunityErrorCodesAndSplitAnswers) {
  SonySimOptions o;
  o.community = "ABCD";
  // The answer arrives in pieces, so a call has to keep reading until the packet is complete.
  o.splitAnswers = true;
  sim_.Configure(o);
  uint8_t value = 0;
  uint16_t code = 0;
  EXPECT_EQ(Projector().GetItem(kSdcpPowerStatus, &value, &code), ProjectorReply::kRefused);
  EXPECT_EQ(code, kSdcpErrorDifferentCommunity);
  EXPECT_EQ(Projector("ABCD").GetItem(kSdcpPowerStatus, &value, &code), ProjectorReply::kOk);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(sim_.Packets().back(), SdcpGetRequest(kSdcpPowerStatus, "ABCD"));
  EXPECT_EQ(Projector("ABC").GetItem(kSdcpPowerStatus, &value, &code), ProjectorReply::kRefused);

  // The other options stay in o, so the simulator still expects "ABCD" and still splits its
  // answers.
  o.setError = 0x0104;  // invalid data
  sim_.Configure(o);
  // Cleared so that the code checked below must come from this call.
  code = 0;
  EXPECT_EQ(Projector("ABCD").SetItem(kSdcpPicturePosition, 7, true, 30000, &code), ProjectorReply::kErrorCode);
  EXPECT_EQ(code, 0x0104);
  EXPECT_EQ(sim_.ConnectionCount(), 3u);  // the short community never connected
}

}  // namespace
}  // namespace orl
