// The appliance's online services through the public header, against the loopback web
// service (both authentication schemes). These run natively and under Wine; the cases
// that need libcrypto and real keys live in the unit tests.
#include <gtest/gtest.h>

#include "api_test_support.h"
#include "orlSettings.h"
#include "tests/fakes/webservice.h"

namespace {

using orl::fakes::FakeWebService;
using orltest::T;

const char kLevel[] = "processing\\artifactRemoval\\debandLevel";
const char* const kConfig[] = {"ORL_SERVICE_URL",       "ORL_SERVICE_DB_USER",    "ORL_SERVICE_DB_PASSWORD",
                               "ORL_SERVICE_MAIL_USER", "ORL_SERVICE_MAIL_PASSWORD", "ORL_SERVICE_ASSIST_KEY",
                               "ORL_SERVICE_UPDATE_KEY", "ORL_SERVICE_ARCHIVE_PASSWORD"};

class ServicesApi : public ::testing::TestWithParam<FakeWebService::Scheme> {
 protected:
  void SetUp() override {
    service = std::make_unique<FakeWebService>(GetParam());
    service->SetDatabaseAccount("db user", "db pass");
    service->SetMailAccount("mail user", "mail pass");
    ASSERT_TRUE(service->Start());
    for (const char* name : kConfig) orl::fakes::SetProcessEnvironment(name, "");
    orl::fakes::SetProcessEnvironment("ORL_SERVICE_URL", service->BaseUrl());
    orl::fakes::SetProcessEnvironment("ORL_SERVICE_DB_USER", "db user");
    orl::fakes::SetProcessEnvironment("ORL_SERVICE_DB_PASSWORD", "db pass");
    orl::fakes::SetProcessEnvironment("ORL_SERVICE_MAIL_USER", "mail user");
    orl::fakes::SetProcessEnvironment("ORL_SERVICE_MAIL_PASSWORD", "mail pass");
    orltest::ClearRegistryCopies();
    settings = dir.path() / "settings.bin";
    handle = orlSettings_Init(orltest::PathText(settings).c_str(), nullptr, nullptr);
    ASSERT_NE(handle, nullptr);
  }
  void TearDown() override {
    orlSettings_Final(&handle);
    for (const char* name : kConfig) orl::fakes::SetProcessEnvironment(name, "");
  }
  int32_t Level() {
    int32_t v = -1;
    EXPECT_TRUE(orlSettings_GetInteger(handle, T(kLevel).c_str(), &v));
    return v;
  }
  int64_t Revision() {
    int64_t r = -1;
    orlSettings_GetRevision(handle, &r);
    return r;
  }
  std::string Field(const std::string& name) {
    std::vector<orl::fakes::ServiceRequest> all = service->Requests();
    if (all.empty()) return "<no request>";
    const std::string* v = all.back().Field(name);
    return v ? *v : "<not sent>";
  }

  std::unique_ptr<FakeWebService> service;
  orltest::TempDir dir;
  std::filesystem::path settings;
  orlHandle handle = nullptr;
};

TEST_P(ServicesApi, AssistanceRecordRoundTrip) {
  // Without a private key the second key goes out unsigned, so nothing vouches for it
  // when it comes back: an empty third text, the date and first key kept.
  for (const char* key2 : {"", "key two"}) {
    ASSERT_TRUE(orlSettings_CheckProfile3("SN-1", "2024-06-01", "key one", key2, ""));
    EXPECT_EQ(Field("assistKey1"), "key one");
    EXPECT_EQ(Field("assistKey2"), key2);
    char* record = orlSettings_CheckProfile2("SN-1");
    ASSERT_NE(record, nullptr) << key2;
    EXPECT_EQ(std::string(record, 20), std::string("2024-06-01\0key one\0\0", 20));
    LocalFree(record);
  }
}

TEST_P(ServicesApi, AssistanceAnswerWithTwoOrFourFieldsGivesNull) {
  service->SetFixedAnswer("tarnDb/getAssist.php", std::string("a\0b", 3));
  EXPECT_EQ(orlSettings_CheckProfile2("SN"), nullptr);
  service->SetFixedAnswer("tarnDb/getAssist.php", std::string("a\0b\0c\0d", 7));
  EXPECT_EQ(orlSettings_CheckProfile2("SN"), nullptr);
}

TEST_P(ServicesApi, SignedKeyWithoutLibcryptoOrKeyIsRefused) {
  // Signing needs libcrypto and a usable key; without them nothing unsigned is sent.
  int before = service->CountRequests("tarnDb/setAssist.php");
  EXPECT_FALSE(orlSettings_CheckProfile3("SN", "d", "k1", "key two", "-----BEGIN RSA PRIVATE KEY-----\nnone\n"));
  EXPECT_EQ(service->CountRequests("tarnDb/setAssist.php"), before);
}

TEST_P(ServicesApi, UnverifiableUpdateDatabaseGivesFalse) {
  // No update key is configured: no database can verify, whatever the service sends.
  service->SetFile("tarnUpdate/TarnUpdateDB.dat", std::string(600, 'x'));
  int32_t count = -1;
  orlTarnVersion* versions = nullptr;
  uint32_t* states = nullptr;
  orlChar** logs = nullptr;
  EXPECT_FALSE(orlSettings_CheckProfile4("SN", &count, &versions, &states, &logs));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(versions, nullptr);
  EXPECT_EQ(service->CountRequests("tarnUpdate/TarnUpdateDB.dat"), 1);
  // And with no verified database the updater is not fetched.
  service->SetFile("tarnUpdate/tarnUpdate.7z", "archive");
  EXPECT_FALSE(orlSettings_CheckProfile5());
  EXPECT_EQ(service->CountRequests("tarnUpdate/tarnUpdate.7z"), 0);
}

TEST_P(ServicesApi, SlotBackupRestoresWithoutDateAndName) {
  ASSERT_TRUE(orlSettings_SetInteger(handle, T(kLevel).c_str(), 2));
  int64_t backupRevision = Revision();
  ASSERT_TRUE(orlSettings_CheckProfile6(handle, "SN-1", 4, "my backup", 1, nullptr));
  EXPECT_NE(service->Slot("SN-1", 4), "");
  char* infos = orlSettings_CheckProfile7("SN-1");
  ASSERT_NE(infos, nullptr);
  EXPECT_EQ(std::string(infos).rfind("4;", 0), 0u);
  LocalFree(infos);

  ASSERT_TRUE(orlSettings_SetInteger(handle, T(kLevel).c_str(), 0));
  ASSERT_TRUE(orlSettings_CheckProfile6(handle, "SN-1", 4, nullptr, 0, nullptr));
  EXPECT_EQ(Level(), 2);
  EXPECT_EQ(Revision(), backupRevision);

  // A slot without the NUL after the name fails the import and changes nothing.
  service->SetSlot("SN-1", 5, "MjAyNC0wMS0wMW5hbWU=");  // "2024-01-01name"
  EXPECT_FALSE(orlSettings_CheckProfile6(handle, "SN-1", 5, nullptr, 0, nullptr));
  EXPECT_EQ(Level(), 2);
}

TEST_P(ServicesApi, SlotMinusOneStoresADefaultTreeAsRevisionTwo) {
  ASSERT_TRUE(orlSettings_SetInteger(handle, T(kLevel).c_str(), 2));
  ASSERT_TRUE(orlSettings_SetInteger(handle, T(kLevel).c_str(), 1));
  ASSERT_TRUE(orlSettings_CheckProfile6(handle, "SN", -1, nullptr, 0, nullptr));
  EXPECT_EQ(Level(), 0);
  EXPECT_EQ(Revision(), 2);
  orltest::Bytes stored;
  ASSERT_TRUE(orltest::ReadFileBytes(settings, &stored));
  ASSERT_GE(stored.size(), 16u);
  EXPECT_EQ(stored[8], 2);
  EXPECT_EQ(stored.substr(9, 7), std::string(7, '\0'));
}

TEST_P(ServicesApi, FileBackupRoundTrip) {
  ASSERT_TRUE(orlSettings_SetInteger(handle, T(kLevel).c_str(), 2));
  int64_t fileRevision = Revision();
  std::string file = (dir.path() / "backup.ocfg").string();
  ASSERT_TRUE(orlSettings_CheckProfile8(handle, file.c_str(), 1, nullptr));
  ASSERT_TRUE(orlSettings_SetInteger(handle, T(kLevel).c_str(), 0));
  ASSERT_TRUE(orlSettings_CheckProfile8(handle, file.c_str(), 0, nullptr));
  EXPECT_EQ(Level(), 2);
  EXPECT_EQ(Revision(), fileRevision + 1);
  orltest::WriteFileBytes(dir.path() / "backup.ocfg", "not a settings blob");
  EXPECT_FALSE(orlSettings_CheckProfile8(handle, file.c_str(), 0, nullptr));
  EXPECT_EQ(Revision(), fileRevision + 1);
}

TEST_P(ServicesApi, SupportMailCarriesTheZippedAttachments) {
  orltest::WriteFileBytes(dir.path() / "render.log", "log lines");
  std::string path = (dir.path() / "render.log").string();
  ASSERT_TRUE(orlSettings_CheckProfile11("subject", "body", path.c_str(), "support.zip"));
  std::vector<orl::fakes::ServiceRequest> all = service->Requests();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back().path, "tarnMail/mail.php");
  ASSERT_EQ(all.back().zipFiles.size(), 1u);
  EXPECT_EQ(all.back().zipFiles[0].name, "render.log");
  EXPECT_EQ(all.back().zipFiles[0].data, "log lines");
}

TEST_P(ServicesApi, WrongCredentialsGiveFalse) {
  orl::fakes::SetProcessEnvironment("ORL_SERVICE_DB_PASSWORD", "wrong");
  EXPECT_FALSE(orlSettings_CheckProfile3("SN", "d", "k1", "", ""));
  EXPECT_EQ(orlSettings_CheckProfile7("SN"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothSchemes, ServicesApi,
                         ::testing::Values(FakeWebService::Scheme::Basic, FakeWebService::Scheme::Digest),
                         [](const auto& info) { return info.param == FakeWebService::Scheme::Basic ? "Basic" : "Digest"; });

}  // namespace
