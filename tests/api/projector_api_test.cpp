// orlSettings_RecallLensMemory through the public header, against the loopback JVC and
// Sony stand-ins of this program, on the library's own (real) clock: the outcomes that
// come quickly, the details handed out, and requests refused before any connection.
#include <gtest/gtest.h>

#include "orlSettings.h"
#include "tests/fakes/projector_sim_jvc.h"
#include "tests/fakes/projector_sim_sony.h"

namespace {

using orl::fakes::JvcSim;
using orl::fakes::JvcSimOptions;
using orl::fakes::SonySim;
using orl::fakes::SonySimOptions;

// A secret given (even an empty one) keeps any configuration of the machine out.
int32_t Recall(const char* kind, uint16_t port, int number, const char* secret, orlLensRecallInfo* info) {
  return orlSettings_RecallLensMemory(kind, "127.0.0.1", port, number, secret, nullptr, 20000, info);
}

TEST(ProjectorApi, JvcRecallIsAcknowledged) {
  JvcSim jvc;
  ASSERT_NE(jvc.port(), 0);
  orlLensRecallInfo info{};
  EXPECT_EQ(Recall("JvcProjector", jvc.port(), 7, "", &info), ORL_LENS_RECALLED);
  EXPECT_EQ(info.outcome, ORL_LENS_RECALLED);
  EXPECT_EQ(info.powerState, '1');
  EXPECT_EQ(info.errorCode, 0);
  EXPECT_EQ(jvc.Operations(), std::vector<std::string>{"INML7"});

  // A projector with a network password: refused without it, recalled with it.
  JvcSimOptions o;
  o.password = "secret12";
  o.passwordForm = 'c';
  jvc.Configure(o);
  EXPECT_EQ(Recall("JvcProjector", jvc.port(), 2, "", &info), ORL_LENS_REFUSED);
  EXPECT_EQ(info.powerState, -1);
  EXPECT_EQ(Recall("JvcProjector", jvc.port(), 2, "secret12", &info), ORL_LENS_RECALLED);
  EXPECT_EQ(jvc.Operations(), (std::vector<std::string>{"INML7", "INML2"}));

  o = JvcSimOptions();
  o.power = '0';
  jvc.Configure(o);
  EXPECT_EQ(Recall("JvcProjector", jvc.port(), 2, "", &info), ORL_LENS_PROJECTOR_OFF);
  EXPECT_EQ(info.powerState, '0');
}

TEST(ProjectorApi, SonyOutcomes) {
  SonySim sony;
  ASSERT_NE(sony.port(), 0);
  orlLensRecallInfo info{};
  sony.SetPicturePosition(1);
  EXPECT_EQ(Recall("SonyProjector", sony.port(), 1, "", &info), ORL_LENS_ALREADY_THERE);
  EXPECT_EQ(Recall("SonyProjector", sony.port(), 4, "", &info), ORL_LENS_RECALLED);
  EXPECT_EQ(sony.PicturePosition(), 4);
  EXPECT_EQ(info.powerState, 3);

  SonySimOptions o;
  o.setError = 0x0180;
  sony.Configure(o);
  EXPECT_EQ(Recall("SonyProjector", sony.port(), 5, nullptr, &info), ORL_LENS_ERROR_CODE);
  EXPECT_EQ(info.errorCode, 0x0180);
  o = SonySimOptions();
  o.community = "ABCD";
  sony.Configure(o);
  EXPECT_EQ(Recall("SonyProjector", sony.port(), 5, "", &info), ORL_LENS_REFUSED);
  EXPECT_EQ(info.errorCode, 0x0201);
  EXPECT_EQ(Recall("SonyProjector", sony.port(), 5, "ABCD", &info), ORL_LENS_RECALLED);

  uint16_t closed;
  {
    SonySim gone;
    closed = gone.port();
  }
  EXPECT_EQ(Recall("SonyProjector", closed, 5, "", &info), ORL_LENS_UNREACHABLE);
  EXPECT_EQ(info.outcome, ORL_LENS_UNREACHABLE);
}

TEST(ProjectorApi, RequestsAreCheckedFirst) {
  JvcSim jvc;
  orlLensRecallInfo info{};
  info.powerState = 99;
  EXPECT_EQ(orlSettings_RecallLensMemory("jvc", "127.0.0.1", jvc.port(), 1, "", nullptr, 0, &info),
            ORL_LENS_INVALID_REQUEST);
  EXPECT_EQ(info.outcome, ORL_LENS_INVALID_REQUEST);
  EXPECT_EQ(info.powerState, -1);
  EXPECT_EQ(orlSettings_RecallLensMemory("JvcProjector", "localhost", jvc.port(), 1, "", nullptr, 0, &info),
            ORL_LENS_INVALID_REQUEST);
  EXPECT_EQ(orlSettings_RecallLensMemory("JvcProjector", "127.0.0.1", jvc.port(), 10, "", nullptr, 0, nullptr),
            ORL_LENS_INVALID_REQUEST);
  EXPECT_EQ(orlSettings_RecallLensMemory("JvcProjector", "127.0.0.1", jvc.port(), 1, "x", "md5", 0, nullptr),
            ORL_LENS_INVALID_REQUEST);
  EXPECT_EQ(orlSettings_RecallLensMemory("SonyProjector", "127.0.0.1", jvc.port(), 1, "SONY!", nullptr, 0, nullptr),
            ORL_LENS_INVALID_REQUEST);
  EXPECT_EQ(jvc.ConnectionCount(), 0u);
}

}  // namespace
