// Reading the update database: verification and the bounded parser.
#include <gtest/gtest.h>

#include "services/update_database.h"
#include "tests/services/update_db_builder.h"

namespace orl {
namespace {

using testing::DbBody;
using testing::DbEntry;
using testing::DbLayout;
using testing::EntryBytes;

// Puts 256 filler bytes where the signature belongs. The parser does not check the signature, so
// these tests need no keys.
std::string Unsigned(const std::string& body) { return std::string(256, 's') + body; }

// Each field gets a recognisable value, so a field read at the wrong place shows up as a wrong
// value rather than a chance match.
TEST(UpdateDatabase, ParsesHeaderAndEveryEntryField) {
  DbEntry tarn;
  tarn.version = {{5, 6, 7, 8}};
  tarn.visibility = 350;
  tarn.serials = "SN-1;SN-2";
  tarn.changelog = u"Fixes \u00e9\u4e2d";
  DbEntry driver;
  driver.type = 4;
  DbLayout layout;
  layout.gapBeforeEntries = 7;  // entries start where the header says, not right after it
  TUpdateDatabase db;
  ASSERT_TRUE(ParseUpdateDatabase(Unsigned(DbBody({tarn, driver}, layout)), &db));
  EXPECT_EQ(db.updaterMd5, std::string(16, 'u'));
  ASSERT_EQ(db.entries.size(), 2u);
  const TTarnEntry& e = db.entries[0];
  EXPECT_EQ(e.type_, TType::tTarn);
  EXPECT_EQ(e.version, (TVersion{{5, 6, 7, 8}}));
  EXPECT_EQ(e.visibility, 350u);
  EXPECT_EQ(e.serialNos, "SN-1;SN-2");
  EXPECT_EQ(e.downloadUrl, tarn.url);
  EXPECT_EQ(e.downloadMd5, tarn.md5);
  EXPECT_EQ(e.downloadSize, 123456);
  EXPECT_EQ(e.changelog, tarn.changelog);
  // The builder writes twelve versions numbered 0 to 11 in their first part. Checking the first
  // and the last shows that none between them was skipped.
  EXPECT_EQ(e.minAverDrv, (TVersion{{0, 0, 0, 1}}));
  EXPECT_EQ(e.bestNvidiaDrv, (TVersion{{11, 0, 0, 1}}));
  EXPECT_EQ(db.entries[1].type_, TType::tNvidiaDriver);
}

TEST(UpdateDatabase, OnlyTheFirstByteOfTheTypeCounts) {
  std::string entry = EntryBytes(DbEntry{});
  // Bytes 0 to 3 are the entry size and 4 to 7 the type. Read as a whole the type would now be
  // 0x7F00 instead of 0.
  entry[5] = 0x7F;  // second byte of the type field
  TUpdateDatabase db;
  ASSERT_TRUE(ParseUpdateDatabase(Unsigned(DbBody(std::vector<std::string>{entry})), &db));
  EXPECT_EQ(db.entries[0].type_, TType::tTarn);
}

TEST(UpdateDatabase, RefusesDamagedFilesWithoutChangingTheResult) {
  DbEntry e;
  std::string good = EntryBytes(e);
  // The size counts its own four bytes, so 3 is too small for even that field, while 0 or -8 would
  // never move the reader forward. tooLong ends one byte past the file, and 30 ends inside the
  // download URL.
  int32_t zero = 0, negative = -8, tooLong = int32_t(good.size() + 1), tooShort = 30, three = 3;
  std::string textPastEntry = good;
  // Offset 20 follows size, type, version and visibility. The length becomes 255, while the whole
  // entry has 184 bytes.
  textPastEntry[4 + 4 + 8 + 4] = char(0xFF);  // serial-number length far beyond the entry
  DbLayout moreThanPresent;
  moreThanPresent.entryCount = 3;
  // As long as the real tag, so every offset stays right and only the tag can cause the refusal.
  DbLayout otherTag;
  otherTag.tag = "TarnUpdateInfoX:";

  // The header cut keeps 21 bytes of the body: the 16-byte tag, the 4-byte offset and half of the
  // first text's length.
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"empty", ""},
      {"signature only", std::string(256, 's')},
      {"header cut", Unsigned(DbBody(std::vector<std::string>{good})).substr(0, 256 + 21)},
      {"entry size 0", Unsigned(DbBody({EntryBytes(e, &zero)}))},
      {"entry size negative", Unsigned(DbBody({EntryBytes(e, &negative)}))},
      {"entry size 3", Unsigned(DbBody({EntryBytes(e, &three)}))},
      {"entry past the file", Unsigned(DbBody({EntryBytes(e, &tooLong)}))},
      {"fields past the entry size", Unsigned(DbBody({EntryBytes(e, &tooShort)}))},
      {"text past the entry", Unsigned(DbBody({textPastEntry}))},
      {"count above the entries", Unsigned(DbBody({good, good}, moreThanPresent))},
      {"other tag", Unsigned(DbBody({good}, otherTag))},
  };
  for (const Case& c : cases) {
    TUpdateDatabase db;
    // A marker that must survive: a refused file may not leave partial results, even when two
    // whole entries precede the missing third.
    db.updaterMd5 = "before";
    EXPECT_FALSE(ParseUpdateDatabase(c.file, &db)) << c.what;
    EXPECT_EQ(db.updaterMd5, "before") << c.what;
    EXPECT_TRUE(db.entries.empty()) << c.what;
  }
}

TEST(UpdateDatabase, EntryCountIsBoundedByTheBytesThatFollow) {
  // Entries of the fewest bytes an entry can take, filling the file to its last byte:
  // the bound on the count must still let every one of them through.
  DbEntry smallest;
  smallest.url.clear();
  smallest.md5.clear();
  const std::string entry = EntryBytes(smallest);
  ASSERT_EQ(entry.size(), 132u);
  const std::vector<std::string> three(3, entry);
  TUpdateDatabase db;
  ASSERT_TRUE(ParseUpdateDatabase(Unsigned(DbBody(three)), &db));
  EXPECT_EQ(db.entries.size(), 3u);
  // One more than fits, and the largest count there is, over the same bytes.
  for (int count : {4, 65535}) {
    DbLayout layout;
    layout.entryCount = count;
    db.updaterMd5 = "before";
    EXPECT_FALSE(ParseUpdateDatabase(Unsigned(DbBody(three, layout)), &db)) << count;
    EXPECT_EQ(db.updaterMd5, "before") << count;
  }
}

TEST(UpdateDatabase, FirstEntryOffsetPastTheFileIsRefused) {
  std::string body = DbBody(std::vector<std::string>{});
  // The offset is stored low byte first in bytes 16 to 19 of the body. It changes from 61 to
  // 0x7F0000F0, far past the end but still positive as a signed number.
  body[16] = char(0xF0);  // first-entry offset, low byte
  body[19] = char(0x7F);
  TUpdateDatabase db;
  EXPECT_FALSE(ParseUpdateDatabase(Unsigned(body), &db));
  // Here the offset of 61 equals the size of the body, so pointing exactly at the end is allowed
  // when the count is 0.
  body = DbBody(std::vector<std::string>{});  // no entries, nothing to read: fine
  EXPECT_TRUE(ParseUpdateDatabase(Unsigned(body), &db));
  EXPECT_TRUE(db.entries.empty());
}

class UpdateDatabaseSignature : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::HaveCryptoTools()) GTEST_SKIP() << testing::CryptoToolsMissing();
  }
  testing::ServiceEnv env;
};

// The key may come in either PEM form. An empty key verifies nothing.
TEST_F(UpdateDatabaseSignature, AcceptsOnlyTheMakersSignatureOverTheWholeBody) {
  std::string body = DbBody({DbEntry{}});
  std::string file = testing::SignedDb(body, &testing::Keys());
  EXPECT_TRUE(VerifyUpdateDatabase(file, testing::Keys().publicPkcs1Pem));
  EXPECT_TRUE(VerifyUpdateDatabase(file, testing::Keys().publicSpkiPem));
  EXPECT_FALSE(VerifyUpdateDatabase(file, testing::OtherKeys().publicPkcs1Pem));
  EXPECT_FALSE(VerifyUpdateDatabase(file, ""));
  std::string changed = file;
  // One flipped bit in the last byte, then one byte added, show that the signature covers
  // everything up to the end of the file.
  changed.back() ^= 1;
  EXPECT_FALSE(VerifyUpdateDatabase(changed, testing::Keys().publicPkcs1Pem));
  EXPECT_FALSE(VerifyUpdateDatabase(file + "x", testing::Keys().publicPkcs1Pem));
}

TEST_F(UpdateDatabaseSignature, ValidSignatureWithTheTagElsewhereIsRefused) {
  // Three bytes before the tag, all of it genuinely signed: the tag starts at 259.
  std::string paddedFile = testing::SignedDb(std::string(3, 'p') + DbBody({DbEntry{}}), &testing::Keys());
  EXPECT_FALSE(VerifyUpdateDatabase(paddedFile, testing::Keys().publicPkcs1Pem));
}

TEST_F(UpdateDatabaseSignature, RecoveredDigestCountsOnlyInsideATypeOneBlock) {
  // Blocks raised with the right private key whose bytes after the first NUL from the
  // 11th on are the body's digest, but which are no type 1 signature block. With a small
  // public exponent such blocks can be forged without the private key.
  std::string body = DbBody({DbEntry{}});
  std::string digest = testing::OpensslDigest("sha256", body);
  // Two leading bytes, 221 of fill, a NUL and the 32-byte digest make 256, the size of the key.
  std::string fill(256 - 3 - digest.size(), char(0xFF));
  std::string type2 = std::string("\0\x02", 2) + fill + '\0' + digest;
  // Has the type 1 marker, but fill bytes of 0x5A where type 1 requires 0xFF.
  std::string noFill = std::string("\0\x01", 2) + std::string(fill.size(), char(0x5A)) + '\0' + digest;
  for (const std::string& block : {type2, noFill}) {
    std::string file = testing::OpensslRaw(testing::Keys(), block) + body;
    // Makes sure openssl returned a full block; after a failed command the refusal below would
    // prove nothing.
    ASSERT_EQ(file.size(), 256 + body.size());
    EXPECT_FALSE(VerifyUpdateDatabase(file, testing::Keys().publicPkcs1Pem));
  }
  // The counterpart: the same construction with a proper type 1 block is accepted, so the refusals
  // above are due to the form of the block.
  std::string typeOne = std::string("\0\x01", 2) + fill + '\0' + digest;
  EXPECT_TRUE(VerifyUpdateDatabase(testing::OpensslRaw(testing::Keys(), typeOne) + body, testing::Keys().publicPkcs1Pem));
}

// Needs no tools: with null keys SignedDb puts 256 zero bytes in place of a signature.
TEST(UpdateDatabaseWithoutCrypto, NothingVerifies) {
  testing::ServiceEnv env;
  env.hideCrypto = true;
  // An empty recovery and an empty digest must not count as equal.
  EXPECT_FALSE(VerifyUpdateDatabase(testing::SignedDb(DbBody({DbEntry{}}), nullptr), "any key"));
}

}  // namespace
}  // namespace orl
