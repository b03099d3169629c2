// Fetching and unpacking the updater.
#include <gtest/gtest.h>

#include "services/base64.h"
#include "services/crypto_loader.h"
#include "services/update_check.h"
#include "services/updater_install.h"
#include "tests/services/update_db_builder.h"

namespace orl {
namespace {

namespace fs = std::filesystem;
using testing::DbBody;
using testing::DbEntry;

constexpr char kArchivePath[] = "tarnUpdate/tarnUpdate.7z";
constexpr char kPassword[] = "archive pass 42";

class Updater : public ::testing::Test {
 protected:
  void SetUp() override {
    service = testing::StartWebService(fakes::FakeWebService::Scheme::Basic);
    env.UseService(*service);
  }
  // The real 7-Zip tool in the installation's "7z" folder, the update key and the
  // enciphered archive password in the configuration, and a verified database whose
  // updater digest is that of `updater`.
  void Install(const std::string& updater) {
    env.InstallSevenZip();
    env.vars["ORL_SERVICE_UPDATE_KEY"] = testing::Keys().publicPkcs1Pem;
    env.vars["ORL_SERVICE_ARCHIVE_PASSWORD"] = Base64Encode(testing::OpensslSign(testing::Keys(), kPassword));
    DbLayout layout;
    layout.updaterMd5 = testing::OpensslDigest("md5", updater);
    service->SetFile("tarnUpdate/TarnUpdateDB.dat", testing::SignedDb(DbBody({DbEntry{}}, layout), &testing::Keys()));
    std::vector<UpdateOffer> offers;
    ASSERT_TRUE(CheckForUpdates("SN", &offers));
  }
  // A 7z archive holding TarnUpdate.exe and the `others` (name, content), made with the
  // 7za command line; each file is named by its full path and stored by its name.
  std::string Archive(const std::string& updater, const std::string& password,
                      const std::map<std::string, std::string>& others = {}) {
    testing::TempFolder t;
    fs::path archive = t.path() / "a.7z";
    std::vector<std::string> args = {"a", "-mhe=on", "-p" + password, testing::PathArg(archive)};
    testing::WriteFile(t.path() / "TarnUpdate.exe", updater);
    args.push_back(testing::PathArg(t.path() / "TarnUpdate.exe"));
    for (const auto& [name, content] : others) {
      testing::WriteFile(t.path() / name, content);
      args.push_back(testing::PathArg(t.path() / name));
    }
    EXPECT_TRUE(testing::RunTool("7za", args));
    return testing::ReadFile(archive).value_or("");
  }
  std::optional<std::string> UpdaterContent() { return testing::ReadFile(env.install() / "TarnUpdate.exe"); }
  bool ArchiveLeft() { return fs::exists(env.install() / "tarnUpdate.7z"); }
  using DbLayout = testing::DbLayout;

  testing::ServiceEnv env;
  std::unique_ptr<fakes::FakeWebService> service;
};

// The cases that unpack with the real tool and check real digests.
class UnpackingUpdater : public Updater {
 protected:
  void SetUp() override {
    if (!testing::HaveCryptoTools()) GTEST_SKIP() << testing::CryptoToolsMissing();
    Updater::SetUp();
  }
};

TEST_F(UnpackingUpdater, MatchingUpdaterNeedsNoDownload) {
  Install("updater v2");
  testing::WriteFile(env.install() / "TarnUpdate.exe", "updater v2");
  service->SetFile(kArchivePath, Archive("other", kPassword));
  EXPECT_TRUE(FetchUpdater());
  EXPECT_EQ(service->CountRequests(kArchivePath), 0);
  EXPECT_EQ(env.runs, 0);
}

TEST_F(UnpackingUpdater, OutdatedUpdaterIsReplacedFromThePasswordProtectedArchive) {
  Install("updater v2");
  testing::WriteFile(env.install() / "TarnUpdate.exe", "updater v1");
  service->SetFile(kArchivePath, Archive("updater v2", kPassword));
  EXPECT_TRUE(FetchUpdater());
  EXPECT_EQ(UpdaterContent(), "updater v2");
  EXPECT_FALSE(ArchiveLeft());
  // e, assume-yes, output folder, archive, the one file taken from it; the password only
  // on standard input.
  ASSERT_EQ(env.ranArgs.size(), 5u);
  EXPECT_EQ(env.ranArgs[0], u"e");
  EXPECT_EQ(env.ranArgs[1], u"-y");
  EXPECT_EQ(env.ranArgs[2], u"-o" + WideString(env.install().u16string()));
  EXPECT_EQ(env.ranArgs[3], env.InstallFile("tarnUpdate.7z"));
  EXPECT_EQ(env.ranArgs[4], u"TarnUpdate.exe");
  EXPECT_EQ(env.ranProgram, env.InstallFile(testing::WindowsBuild() ? "7z/7za.exe" : "7z/7za"));
  EXPECT_EQ(env.ranOutputFile, u"");  // what the tool prints is discarded
  for (const WideString& a : env.ranArgs) EXPECT_EQ(a.find(u"archive pass"), WideString::npos);
  EXPECT_EQ(env.ranStdin, std::string(kPassword) + "\n");
}

TEST_F(UnpackingUpdater, NothingButTheUpdaterComesOutOfTheArchive) {
  // The archive is checked only through the updater's digest: anything else in it must
  // neither land beside the updater nor replace a file of the installation.
  Install("updater v2");
  testing::WriteFile(env.install() / "keep.txt", "the installation's own");
  service->SetFile(kArchivePath,
                   Archive("updater v2", kPassword, {{"version.dll", "planted"}, {"keep.txt", "replaced"}}));
  EXPECT_TRUE(FetchUpdater());
  EXPECT_EQ(UpdaterContent(), "updater v2");
  EXPECT_FALSE(fs::exists(env.install() / "version.dll"));
  EXPECT_EQ(testing::ReadFile(env.install() / "keep.txt"), "the installation's own");
}

TEST_F(UnpackingUpdater, DigestMismatchLeavesNoUpdater) {
  Install("updater v2");
  testing::WriteFile(env.install() / "TarnUpdate.exe", "updater v1");
  service->SetFile(kArchivePath, Archive("tampered", kPassword));
  EXPECT_FALSE(FetchUpdater());
  EXPECT_FALSE(UpdaterContent().has_value());
  EXPECT_FALSE(ArchiveLeft());
}

TEST_F(UnpackingUpdater, WrongPasswordFailsWithoutWaitingAndLeavesNoUpdater) {
  Install("updater v2");
  testing::WriteFile(env.install() / "TarnUpdate.exe", "updater v1");
  service->SetFile(kArchivePath, Archive("updater v2", "another password"));
  EXPECT_FALSE(FetchUpdater());
  EXPECT_FALSE(UpdaterContent().has_value());
  EXPECT_FALSE(ArchiveLeft());
}

TEST_F(UnpackingUpdater, DamagedArchiveFails) {
  Install("updater v2");
  service->SetFile(kArchivePath, "this is not a 7z archive");
  EXPECT_FALSE(FetchUpdater());
  EXPECT_FALSE(UpdaterContent().has_value());
  EXPECT_FALSE(ArchiveLeft());
}

TEST_F(UnpackingUpdater, OldUpdaterThatCannotBeDeletedIsNotTakenForTheNewOne) {
  Install("updater v2");
  // A folder of that name cannot be removed as a file.
  fs::create_directories(env.install() / "TarnUpdate.exe");
  service->SetFile(kArchivePath, Archive("updater v2", kPassword));
  EXPECT_FALSE(FetchUpdater());
  EXPECT_EQ(env.runs, 0);
  EXPECT_FALSE(ArchiveLeft());
}

TEST_F(UnpackingUpdater, MissingArchiveFailsAndLeavesNothing) {
  Install("updater v2");
  EXPECT_FALSE(FetchUpdater());
  EXPECT_EQ(service->CountRequests(kArchivePath), 1);
  EXPECT_EQ(env.runs, 0);
  EXPECT_FALSE(ArchiveLeft());
}

TEST_F(Updater, WithoutAVerifiedDatabaseNothingIsFetched) {
  // No database parsed in this process and no updater present: both digests are empty,
  // which proves nothing.
  service->SetFile(kArchivePath, "archive");
  EXPECT_FALSE(FetchUpdater());
  EXPECT_EQ(service->CountRequests(kArchivePath), 0);
  EXPECT_FALSE(ArchiveLeft());
}

TEST_F(UnpackingUpdater, ArchivePasswordIsRecoveredWithTheUpdateKey) {
  env.vars["ORL_SERVICE_UPDATE_KEY"] = testing::Keys().publicPkcs1Pem;
  env.vars["ORL_SERVICE_ARCHIVE_PASSWORD"] = Base64Encode(testing::OpensslSign(testing::Keys(), kPassword));
  EXPECT_EQ(ArchivePassword(), kPassword);
  env.vars["ORL_SERVICE_UPDATE_KEY"] = testing::OtherKeys().publicPkcs1Pem;
  EXPECT_NE(ArchivePassword(), kPassword);
  env.hideCrypto = true;
  ResetCryptoForTesting();
  EXPECT_TRUE(ArchivePassword().empty());
}

}  // namespace
}  // namespace orl
