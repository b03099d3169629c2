// The update check against the loopback service: fetching, verification, states.
#include <gtest/gtest.h>

#include "services/service_client.h"
#include "services/update_check.h"
#include "tests/services/update_db_builder.h"

namespace orl {
namespace {

using testing::DbBody;
using testing::DbEntry;

// Path on the service; a local drive holds the database under the same relative path.
constexpr char kDbPath[] = "tarnUpdate/TarnUpdateDB.dat";

// Serves a database, runs CheckForUpdates and looks at the offers and at the copy in the
// installation folder. Tests placed directly on this fixture also run without the crypto tools.
class UpdateCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    service = testing::StartWebService(fakes::FakeWebService::Scheme::Digest);
    env.UseService(*service);
    // The setting holds the path of a key file, not the key. Keys() needs the openssl command
    // line, so it is called only when that exists.
    if (testing::HaveCryptoTools()) env.vars["ORL_SERVICE_UPDATE_KEY"] = testing::Keys().publicSpkiFile.string();
  }
  // The default argument is evaluated at each call, so the key pair is not made before a test
  // serves a database.
  void Serve(const std::vector<DbEntry>& entries, const testing::TestKeys& keys = testing::Keys()) {
    service->SetFile(kDbPath, testing::SignedDb(DbBody(entries), &keys));
  }
  // An accepted database stays in the installation folder and a refused one is deleted, so this
  // tells the two outcomes apart.
  bool DbKept() { return testing::ReadFile(env.install() / "TarnUpdateDB.dat").has_value(); }

  testing::ServiceEnv env;
  std::unique_ptr<fakes::FakeWebService> service;
  std::vector<UpdateOffer> offers;
};

// The cases with databases signed by real keys.
class SignedUpdateCheck : public UpdateCheck {
 protected:
  void SetUp() override {
    if (!testing::HaveCryptoTools()) GTEST_SKIP() << testing::CryptoToolsMissing();
    UpdateCheck::SetUp();
  }
};

// A matching serial number raises 350 to 400, but leaves 500 as it is. Without a match the entry
// is still offered, with its own visibility as state. Offers keep the order of the file, here with
// the driver left out.
TEST_F(SignedUpdateCheck, StatesFollowVisibilityAndSerialNumber) {
  DbEntry hidden, listed, open, driver;
  hidden.visibility = 350;
  hidden.serials = "SN-OTHER";
  hidden.version = {{1, 0, 0, 0}};
  listed.visibility = 350;
  listed.serials = "SN-0001;SN-4711;SN-0002";
  listed.version = {{2, 0, 0, 0}};
  listed.changelog = u"New";
  open.visibility = 500;
  open.serials = "SN-4711";
  open.version = {{3, 0, 0, 0}};
  driver.type = 4;
  Serve({hidden, driver, listed, open});
  ASSERT_TRUE(CheckForUpdates("SN-4711", &offers));
  ASSERT_EQ(offers.size(), 3u);  // the driver entry is not offered
  EXPECT_EQ(offers[0].state, 350u);
  EXPECT_EQ(offers[1].state, 400u);
  EXPECT_EQ(offers[2].state, 500u);
  EXPECT_EQ(offers[1].version, (TVersion{{2, 0, 0, 0}}));
  EXPECT_EQ(offers[1].changelog, u"New");
  EXPECT_TRUE(DbKept());
  EXPECT_EQ(ExpectedUpdaterDigest(), std::string(16, 'u'));
}

// An empty string is found in any text, so a plain search would wrongly raise the state for an
// empty serial number.
TEST_F(SignedUpdateCheck, SerialNumberMatchesCaseSensitivelyAndEmptyMatchesNothing) {
  DbEntry e;
  e.visibility = 100;
  e.serials = "sn-4711";
  Serve({e});
  ASSERT_TRUE(CheckForUpdates("SN-4711", &offers));
  EXPECT_EQ(offers[0].state, 100u);
  ASSERT_TRUE(CheckForUpdates("", &offers));
  EXPECT_EQ(offers[0].state, 100u);
}

// The signature is good and the entries parse, but nothing can be offered, which counts as a
// failed check.
TEST_F(SignedUpdateCheck, DriverOnlyDatabaseGivesFalseAndIsDeleted) {
  DbEntry a, b;
  a.type = 1;
  b.type = 4;
  Serve({a, b});
  EXPECT_FALSE(CheckForUpdates("SN", &offers));
  EXPECT_TRUE(offers.empty());
  EXPECT_FALSE(DbKept());
}

TEST_F(SignedUpdateCheck, ForeignSignatureOrTagElsewhereIsRejectedAndDeleted) {
  Serve({DbEntry{}}, testing::OtherKeys());
  EXPECT_FALSE(CheckForUpdates("SN", &offers));
  EXPECT_FALSE(DbKept());
  // Signed with the right key, but the three extra bytes move the tag from offset 256 to 259.
  service->SetFile(kDbPath, testing::SignedDb("xyz" + DbBody({DbEntry{}}), &testing::Keys()));
  EXPECT_FALSE(CheckForUpdates("SN", &offers));
  EXPECT_FALSE(DbKept());
  EXPECT_TRUE(ExpectedUpdaterDigest().empty());  // nothing was taken from either file
}

TEST_F(SignedUpdateCheck, SignedButDamagedEntriesAreRejectedAndDeleted) {
  int32_t zero = 0;
  // The damage is inside the signed body, so verification passes and the parser has to refuse the
  // entry size of 0.
  service->SetFile(kDbPath, testing::SignedDb(DbBody({testing::EntryBytes(DbEntry{}, &zero)}), &testing::Keys()));
  EXPECT_FALSE(CheckForUpdates("SN", &offers));
  EXPECT_FALSE(DbKept());
}

// The copy of the last check stays when the next download fails or cannot be verified.
TEST_F(SignedUpdateCheck, AFailedDownloadKeepsTheLastVerifiedCopy) {
  Serve({DbEntry{}});
  ASSERT_TRUE(CheckForUpdates("SN", &offers));
  std::optional<std::string> verified = testing::ReadFile(env.install() / "TarnUpdateDB.dat");
  ASSERT_TRUE(verified.has_value());
  Serve({DbEntry{}, DbEntry{}}, testing::OtherKeys());
  EXPECT_FALSE(CheckForUpdates("SN", &offers));
  EXPECT_EQ(testing::ReadFile(env.install() / "TarnUpdateDB.dat"), verified);
  service->SetFile(kDbPath, Bytes(size_t(kMaxUpdateDatabaseSize) + 1, 'x'));
  EXPECT_FALSE(CheckForUpdates("SN", &offers));
  EXPECT_EQ(testing::ReadFile(env.install() / "TarnUpdateDB.dat"), verified);
  EXPECT_FALSE(testing::ReadFile(env.install() / "TarnUpdateDB.dat.new").has_value());
}

TEST_F(SignedUpdateCheck, LocalDriveIsUsedBeforeTheService) {
  testing::TempFolder driveD, driveE;
  testing::WriteFile(driveE.path() / "tarnUpdate" / "TarnUpdateDB.dat",
                     testing::SignedDb(DbBody({DbEntry{}}), &testing::Keys()));
  // The first drive has no database, so the search must go on to the second before it turns to the
  // service.
  env.driveRoots = {driveD.Wide(), driveE.Wide()};
  ASSERT_TRUE(CheckForUpdates("SN", &offers));
  EXPECT_EQ(service->CountRequests(kDbPath), 0);
}

// The single request shows that the service was asked; its failure must leave no file behind.
TEST_F(UpdateCheck, NothingToFetchGivesFalse) {
  EXPECT_FALSE(CheckForUpdates("SN", &offers));
  EXPECT_EQ(service->CountRequests(kDbPath), 1);
  EXPECT_FALSE(DbKept());
}

TEST_F(UpdateCheck, WithoutLibcryptoNoDatabaseVerifies) {
  // Hides libcrypto from the library only. The file is still properly signed where the tools
  // exist, so the refusal comes from the missing library.
  env.hideCrypto = true;
  service->SetFile(kDbPath, testing::SignedDb(DbBody({DbEntry{}}), &testing::Keys()));
  EXPECT_FALSE(CheckForUpdates("SN", &offers));
  EXPECT_FALSE(DbKept());
  EXPECT_TRUE(ExpectedUpdaterDigest().empty());
}

}  // namespace
}  // namespace orl
