// Form posts and downloads of the platform layer against the loopback web service.
#include <gtest/gtest.h>

#include "tests/services/service_test_support.h"

namespace orl {
namespace {

using fakes::FakeWebService;

class Http : public ::testing::TestWithParam<FakeWebService::Scheme> {
 protected:
  void SetUp() override { service = testing::StartWebService(GetParam()); }
  std::string Url(const std::string& path) { return service->BaseUrl() + path; }
  std::unique_ptr<FakeWebService> service;
  Env* env = Env::Default();
};

TEST_P(Http, PostAnswersTheChallengeAndDeliversFieldsAndFiles) {
  FormField file;
  file.name = "attachment";
  file.fileName = "logs.zip";
  file.contentType = "application/zip";
  static const char kBinary[] = "PK\x03\x04\0\r\n--binary\"";
  file.value = Bytes(kBinary, sizeof(kBinary) - 1);
  FormField serial{"serialNumber", "SN-\xc3\xa9 \"quoted\"\r\n", "", ""};
  HttpResult r = env->HttpPostForm(Url("tarnDb/setAssist.php"),
                                   {serial, {"assistDate", "2024-01-02", "", ""}, {"assistKey1", "", "", ""},
                                    {"assistKey2", "k2", "", ""}, file},
                                   testing::kDbUser, testing::kDbPassword);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "success");
  const fakes::ServiceRequest last = testing::LastRequest(*service);
  EXPECT_TRUE(last.authorized);
  EXPECT_EQ(last.scheme, GetParam() == FakeWebService::Scheme::Basic ? "Basic" : "Digest");
  ASSERT_EQ(last.parts.size(), 5u);
  EXPECT_EQ(testing::FieldOf(last, "serialNumber"), serial.value);
  EXPECT_EQ(testing::FieldOf(last, "assistKey1"), "");
  EXPECT_EQ(last.parts[4].fileName, "logs.zip");
  EXPECT_EQ(last.parts[4].contentType, "application/zip");
  EXPECT_EQ(last.parts[4].data, file.value);
}

TEST_P(Http, WrongPasswordIsRefused) {
  HttpResult r = env->HttpPostForm(Url("tarnDb/getAssist.php"), {{"serialNumber", "SN", "", ""}},
                                   testing::kDbUser, "wrong");
  EXPECT_EQ(r.status, 401);
  for (const fakes::ServiceRequest& q : service->Requests()) EXPECT_FALSE(q.authorized);
  // The mail account does not open the database paths either.
  r = env->HttpPostForm(Url("tarnDb/getAssist.php"), {{"serialNumber", "SN", "", ""}}, testing::kMailUser,
                        testing::kMailPassword);
  EXPECT_EQ(r.status, 401);
}

TEST_P(Http, PostToAServerThatIsGoneFails) {
  std::string url = Url("tarnDb/getAssist.php");
  service.reset();
  HttpResult r = env->HttpPostForm(url, {{"serialNumber", "SN", "", ""}}, testing::kDbUser, testing::kDbPassword);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.body.empty());
}

TEST_P(Http, AnswerLongerThanTheLimitIsRefused) {
  // A service that answers without end must not make the host hold it all.
  service->SetFixedAnswer("tarnDb/getSettings.php", Bytes(kMaxHttpAnswer + 1, 'A'));
  HttpResult r = env->HttpPostForm(Url("tarnDb/getSettings.php"), {{"serialNumber", "SN", "", ""}}, testing::kDbUser,
                                   testing::kDbPassword);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.body.empty());
  service->SetFixedAnswer("tarnDb/getSettings.php", Bytes(kMaxHttpAnswer, 'A'));
  r = env->HttpPostForm(Url("tarnDb/getSettings.php"), {{"serialNumber", "SN", "", ""}}, testing::kDbUser,
                        testing::kDbPassword);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.body.size(), kMaxHttpAnswer);
}

INSTANTIATE_TEST_SUITE_P(BothSchemes, Http,
                         ::testing::Values(FakeWebService::Scheme::Basic, FakeWebService::Scheme::Digest),
                         [](const auto& info) {
                           return info.param == FakeWebService::Scheme::Basic ? "Basic" : "Digest";
                         });

class Download : public ::testing::Test {
 protected:
  void SetUp() override { service = testing::StartWebService(FakeWebService::Scheme::Digest); }
  std::unique_ptr<FakeWebService> service;
  testing::TempFolder folder;
  Env* env = Env::Default();
};

TEST_F(Download, WritesTheWholeFileAcrossManyBlocks) {
  Bytes data;
  for (int i = 0; i < 700 * 1024 + 13; ++i) data += char(i * 31 + (i >> 10));
  service->SetFile("tarnUpdate/tarnUpdate.7z", data);
  testing::WriteFile(folder.path() / "t.7z", "old content that must go");
  ASSERT_TRUE(env->HttpDownload(service->BaseUrl() + "tarnUpdate/tarnUpdate.7z", folder.Wide("t.7z")));
  EXPECT_EQ(testing::ReadFile(folder.path() / "t.7z"), data);
}

TEST_F(Download, MissingFileFailsAndLeavesAnEmptyTarget) {
  testing::WriteFile(folder.path() / "db.dat", "old");
  EXPECT_FALSE(env->HttpDownload(service->BaseUrl() + "tarnUpdate/TarnUpdateDB.dat", folder.Wide("db.dat")));
  EXPECT_EQ(testing::ReadFile(folder.path() / "db.dat"), "");  // the error page is not written
}

TEST_F(Download, TargetThatCannotBeCreatedFails) {
  service->SetFile("tarnUpdate/TarnUpdateDB.dat", "x");
  EXPECT_FALSE(env->HttpDownload(service->BaseUrl() + "tarnUpdate/TarnUpdateDB.dat", folder.Wide("no/such/db.dat")));
  EXPECT_EQ(service->CountRequests("tarnUpdate/TarnUpdateDB.dat"), 0);
}

}  // namespace
}  // namespace orl
