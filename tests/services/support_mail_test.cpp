// Support mail with zipped attachments.
#include <gtest/gtest.h>

#include "services/support_mail.h"
#include "tests/services/service_test_support.h"

namespace orl {
namespace {

// env comes before service so that the configuration outlives the server. Requests are checked as
// the service received them, after it has unpacked the archive.
class SupportMail : public ::testing::Test {
 protected:
  void SetUp() override {
    service = testing::StartWebService(fakes::FakeWebService::Scheme::Digest);
    env.UseService(*service);
  }
  AnsiString Path(const std::string& name) { return WideToAnsi(env.InstallFile(name)); }
  testing::ServiceEnv env;
  std::unique_ptr<fakes::FakeWebService> service;
};

TEST_F(SupportMail, AttachmentsArriveInOneZipArchive) {
  testing::WriteFile(env.install() / "render.log", std::string(5000, 'r'));
  // Starts with a NUL, so an attachment handled as a C string would arrive empty.
  testing::WriteFile(env.install() / "settings.bin", std::string("\0\1\2", 3));
  // Attachments are one list separated by "|". The closing "|" must not count as a third, empty
  // name.
  ASSERT_TRUE(SendSupportMail("Subject \xe9", "Body text", Path("render.log") + "|" + Path("settings.bin") + "|",
                              "support-2024.zip"));
  const fakes::ServiceRequest mail = testing::LastRequest(*service);
  EXPECT_EQ(mail.path, "tarnMail/mail.php");
  EXPECT_TRUE(mail.authorized);
  EXPECT_EQ(testing::FieldOf(mail, "subject"), "Subject \xc3\xa9");  // 8-bit text sent as UTF-8
  EXPECT_EQ(testing::FieldOf(mail, "body"), "Body text");
  // Subject, body and archive, in that order, which is why the archive is parts[2].
  ASSERT_EQ(mail.parts.size(), 3u);
  EXPECT_EQ(mail.parts[2].fileName, "support-2024.zip");
  ASSERT_EQ(mail.zipFiles.size(), 2u);
  // Entries carry the bare file name, without the folder it came from.
  EXPECT_EQ(mail.zipFiles[0].name, "render.log");
  EXPECT_EQ(mail.zipFiles[0].data, std::string(5000, 'r'));
  EXPECT_TRUE(mail.zipFiles[0].crcOk);
  EXPECT_EQ(mail.zipFiles[1].name, "settings.bin");
  EXPECT_EQ(mail.zipFiles[1].data, std::string("\0\1\2", 3));
}

// An empty list adds no archive part at all, not an empty archive.
TEST_F(SupportMail, WithoutAttachmentsOnlySubjectAndBodyAreSent) {
  ASSERT_TRUE(SendSupportMail("s", "b", "", ""));
  EXPECT_EQ(testing::LastRequest(*service).parts.size(), 2u);
}

// One unreadable attachment cancels the whole mail before any request is made.
TEST_F(SupportMail, MissingAttachmentSendsNothing) {
  EXPECT_FALSE(SendSupportMail("s", "b", Path("missing.log"), "a.zip"));
  EXPECT_EQ(service->CountRequests("tarnMail/mail.php"), 0);
}

// The answer must be exactly "+"; a trailing space already makes it a failure.
TEST_F(SupportMail, OnlyThePlusAnswerCounts) {
  service->SetFixedAnswer("tarnMail/mail.php", "-");
  EXPECT_FALSE(SendSupportMail("s", "b", "", ""));
  service->SetFixedAnswer("tarnMail/mail.php", "+ ");
  EXPECT_FALSE(SendSupportMail("s", "b", "", ""));
}

// Replaces the mail account that SetUp configured with the database account, which the service
// knows but does not accept for mail.
TEST_F(SupportMail, DatabaseAccountDoesNotSendMail) {
  env.vars["ORL_SERVICE_MAIL_USER"] = testing::kDbUser;
  env.vars["ORL_SERVICE_MAIL_PASSWORD"] = testing::kDbPassword;
  EXPECT_FALSE(SendSupportMail("s", "b", "", ""));
}

}  // namespace
}  // namespace orl
