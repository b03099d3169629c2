// The handle-free service exports: what they hand to the caller.
#include <gtest/gtest.h>

#include <cstring>

#include "orlSettings.h"
#include "services/base64.h"
#include "tests/services/update_db_builder.h"

namespace orl {
namespace {

class ServiceExports : public ::testing::Test {
 protected:
  void SetUp() override {
    service = testing::StartWebService(fakes::FakeWebService::Scheme::Digest);
    env.UseService(*service);
  }
  testing::ServiceEnv env;
  std::unique_ptr<fakes::FakeWebService> service;
};

TEST_F(ServiceExports, AssistanceRecordIsOneBlockWithATrailingNul) {
  service->SetAssistRecord("SN", "2024-01-01", "first key", "");
  char* record = orlSettings_CheckProfile2("SN");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Bytes(record, 22), Bytes("2024-01-01\0first key\0\0", 22));
  FreeCallerMemory(record);
  service->SetFixedAnswer("tarnDb/getAssist.php", Bytes("a\0b\0c\0d", 7));
  EXPECT_EQ(orlSettings_CheckProfile2("SN"), nullptr);
  EXPECT_EQ(orlSettings_CheckProfile2(nullptr), nullptr);
}

TEST_F(ServiceExports, StoringAnAssistanceRecordSendsTheFourFields) {
  EXPECT_TRUE(orlSettings_CheckProfile3("SN", "d", "k1", "k2", nullptr));
  fakes::ServiceRequest r = testing::LastRequest(*service);
  EXPECT_EQ(testing::FieldOf(r, "serialNumber"), "SN");
  EXPECT_EQ(testing::FieldOf(r, "assistDate"), "d");
  EXPECT_EQ(testing::FieldOf(r, "assistKey1"), "k1");
  EXPECT_EQ(testing::FieldOf(r, "assistKey2"), "k2");
}

TEST_F(ServiceExports, UpdateOffersComeInThreeCallerArrays) {
  if (!testing::HaveCryptoTools()) GTEST_SKIP() << testing::CryptoToolsMissing();
  env.vars["ORL_SERVICE_UPDATE_KEY"] = testing::Keys().publicPkcs1Pem;
  testing::DbEntry a, b, driver;
  a.version = {{1, 2, 3, 4}};
  a.visibility = 350;
  a.serials = "SN";
  a.changelog = u"Log A";
  b.version = {{2, 0, 0, 0}};
  b.visibility = 100;
  driver.type = 2;
  service->SetFile("tarnUpdate/TarnUpdateDB.dat",
                   testing::SignedDb(testing::DbBody({driver, a, b}), &testing::Keys()));
  int32_t count = -1;
  orlTarnVersion* versions = nullptr;
  uint32_t* states = nullptr;
  orlChar** logs = nullptr;
  ASSERT_TRUE(orlSettings_CheckProfile4("SN", &count, &versions, &states, &logs));
  ASSERT_EQ(count, 2);
  EXPECT_EQ(versions[0].part[0], 1);
  EXPECT_EQ(versions[0].part[3], 4);
  EXPECT_EQ(versions[1].part[0], 2);
  EXPECT_EQ(states[0], 400u);
  EXPECT_EQ(states[1], 100u);
  ASSERT_NE(logs[0], nullptr);
  EXPECT_EQ(WideString(reinterpret_cast<const char16_t*>(logs[0])), u"Log A");
  EXPECT_EQ(logs[1], nullptr);  // an empty change log
  for (int i = 0; i < count; ++i) FreeCallerMemory(logs[i]);
  FreeCallerMemory(logs);
  FreeCallerMemory(states);
  FreeCallerMemory(versions);
}

TEST_F(ServiceExports, NoUpdateGivesZeroCountAndNullArrays) {
  int32_t count = 7;
  orlTarnVersion* versions = reinterpret_cast<orlTarnVersion*>(1);
  uint32_t* states = reinterpret_cast<uint32_t*>(1);
  orlChar** logs = reinterpret_cast<orlChar**>(1);
  EXPECT_FALSE(orlSettings_CheckProfile4("SN", &count, &versions, &states, &logs));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(versions, nullptr);
  EXPECT_EQ(states, nullptr);
  EXPECT_EQ(logs, nullptr);
  EXPECT_FALSE(orlSettings_CheckProfile4("SN", nullptr, &versions, &states, &logs));
}

TEST_F(ServiceExports, UpdaterWithoutADatabaseFetchesNothing) {
  service->SetFile("tarnUpdate/tarnUpdate.7z", "archive");
  EXPECT_FALSE(orlSettings_CheckProfile5());
  EXPECT_EQ(service->CountRequests("tarnUpdate/tarnUpdate.7z"), 0);
}

TEST_F(ServiceExports, SlotDescriptionIsPassedOnUnchanged) {
  service->SetFixedAnswer("tarnDb/getSettingsInfos16.php", "0;2024-01-01;name\r\n1;;\r\n");
  char* text = orlSettings_CheckProfile7("SN");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "0;2024-01-01;name\r\n1;;\r\n");
  FreeCallerMemory(text);
  service->SetFixedAnswer("tarnDb/getSettingsInfos16.php", "");
  EXPECT_EQ(orlSettings_CheckProfile7("SN"), nullptr);
}

TEST_F(ServiceExports, SupportMailWithAnAttachment) {
  testing::WriteFile(env.install() / "a.log", "log");
  std::string path = WideToAnsi(env.InstallFile("a.log"));
  EXPECT_TRUE(orlSettings_CheckProfile11("subject", "body", path.c_str(), "logs.zip"));
  fakes::ServiceRequest r = testing::LastRequest(*service);
  ASSERT_EQ(r.zipFiles.size(), 1u);
  EXPECT_EQ(r.zipFiles[0].name, "a.log");
  EXPECT_TRUE(orlSettings_CheckProfile11("subject", "body", nullptr, nullptr));
}

}  // namespace
}  // namespace orl
