// Where the services' configuration comes from.
#include <gtest/gtest.h>

#include "services/service_config.h"
#include "tests/services/service_test_support.h"

namespace orl {
namespace {

TEST(ServiceConfig, FileBesideTheLibraryWithEnvironmentOverrides) {
  testing::ServiceEnv env;
  testing::WriteFile(env.install() / "bin" / "keys" / "assist.pem", "-----BEGIN RSA PUBLIC KEY-----\nAAAA\n");
  testing::WriteFile(env.install() / "bin" / "orlServices.ini",
                     "[service]\r\n"
                     "; a comment\r\n"
                     "URL = https://service.example\r\n"
                     "dbUser=db\r\n"
                     "dbPassword=pw=with=equals\r\n"
                     "mailUser=mail\n"
                     "assistKey=keys/assist.pem\n"
                     "archivePassword=QUJD\n"
                     "unknown=ignored\n");
  env.vars["ORL_SERVICE_MAIL_PASSWORD"] = "from environment";
  env.vars["ORL_SERVICE_UPDATE_KEY"] = "-----BEGIN PUBLIC KEY-----\nBBBB\n";
  ServiceConfig c = LoadServiceConfig();
  EXPECT_EQ(c.baseUrl, "https://service.example/");
  EXPECT_EQ(c.dbUser, "db");
  EXPECT_EQ(c.dbPassword, "pw=with=equals");
  EXPECT_EQ(c.mailUser, "mail");
  EXPECT_EQ(c.mailPassword, "from environment");
  EXPECT_EQ(c.assistKeyPem, "-----BEGIN RSA PUBLIC KEY-----\nAAAA\n");
  EXPECT_EQ(c.updateKeyPem, "-----BEGIN PUBLIC KEY-----\nBBBB\n");
  EXPECT_EQ(c.archivePasswordEnciphered, "QUJD");

  env.vars["ORL_SERVICE_URL"] = "http://127.0.0.1:1/";
  EXPECT_EQ(LoadServiceConfig().baseUrl, "http://127.0.0.1:1/");
}

TEST(ServiceConfig, NothingConfiguredMeansNothing) {
  testing::ServiceEnv env;
  ServiceConfig c = LoadServiceConfig();
  EXPECT_TRUE(c.baseUrl.empty());
  EXPECT_TRUE(c.dbPassword.empty());
  EXPECT_TRUE(c.assistKeyPem.empty());
  env.vars["ORL_SERVICE_ASSIST_KEY"] = "missing.pem";  // a key file that is not there
  EXPECT_TRUE(LoadServiceConfig().assistKeyPem.empty());
}

}  // namespace
}  // namespace orl
