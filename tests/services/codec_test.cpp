// Base64 and the zip writer of the support mail.
#include <gtest/gtest.h>

#include "services/base64.h"
#include "services/zip_writer.h"
#include "tests/fakes/webservice_codec.h"
#include "tests/services/service_test_support.h"

namespace orl {
namespace {

TEST(Base64, RoundTripsEveryRemainderAndAllByteValues) {
  Bytes all;
  for (int i = 0; i < 256; ++i) all += char(i);
  for (size_t n : {0, 1, 2, 3, 4, 5, 255, 256}) {
    Bytes in = all.substr(0, n);
    Bytes out;
    ASSERT_TRUE(Base64Decode(Base64Encode(in), &out)) << n;
    EXPECT_EQ(out, in) << n;
  }
  EXPECT_EQ(Base64Encode("any carnal pleas"), "YW55IGNhcm5hbCBwbGVhcw==");
  EXPECT_EQ(Base64Encode("any carnal pleasu"), "YW55IGNhcm5hbCBwbGVhc3U=");
}

TEST(Base64, SkipsLineBreaksOnly) {
  Bytes out;
  ASSERT_TRUE(Base64Decode("YW55IGNh\r\ncm5hbCBw\nbGVhcw==\r\n", &out));
  EXPECT_EQ(out, "any carnal pleas");
}

TEST(Base64, RefusesMalformedText) {
  const char* bad[] = {
      "YW55 IGNh",   // a space inside
      "YW55*GNh",    // a character outside the alphabet
      "YW5",         // an incomplete group
      "YQ=",         // padding that does not complete the group
      "Y===",        // too much padding
      "YQ==YW55",    // data after padding
      "YW55\x01",    // a control character
  };
  for (const char* text : bad) {
    Bytes out = "left over";
    EXPECT_FALSE(Base64Decode(text, &out)) << text;
    EXPECT_TRUE(out.empty()) << text;
  }
}

TEST(ZipWriter, ArchiveUnpacksToTheSameFilesWithValidChecksums) {
  Bytes compressible(300000, 'a');
  Bytes random;
  uint32_t x = 12345;
  for (int i = 0; i < 5000; ++i) random += char((x = x * 1103515245 + 12345) >> 24);
  std::vector<ZipEntry> entries = {{"log.txt", compressible}, {"noise.bin", random}, {"empty.txt", ""}};
  Bytes zip;
  ASSERT_TRUE(BuildZipArchive(entries, {2024, 5, 17, 13, 45, 30}, &zip));
  EXPECT_LT(zip.size(), 10000u + random.size());  // the repetitive file was deflated

  std::vector<fakes::ZipFile> files;
  ASSERT_TRUE(fakes::ReadZip(zip, &files));
  ASSERT_EQ(files.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(files[i].name, entries[i].name);
    EXPECT_EQ(files[i].data, entries[i].data);
    EXPECT_TRUE(files[i].crcOk) << files[i].name;
  }
  EXPECT_EQ(files[0].method, 8);
  EXPECT_EQ(files[1].method, 0);  // noise does not shrink: stored

  // The DOS time stamp of the local header: 13:45:30 on 2024-05-17.
  auto le16 = [&](size_t p) { return uint8_t(zip[p]) | uint8_t(zip[p + 1]) << 8; };
  EXPECT_EQ(le16(10), (13 << 11) | (45 << 5) | 15);
  EXPECT_EQ(le16(12), ((2024 - 1980) << 9) | (5 << 5) | 17);
}

TEST(ZipWriter, ArchiveIsAcceptedByAnIndependentTool) {
  if (!testing::HaveCryptoTools()) GTEST_SKIP() << testing::CryptoToolsMissing();
  Bytes zip;
  ASSERT_TRUE(BuildZipArchive({{"a.txt", Bytes(10000, 'x')}, {"b.txt", "b"}}, {2023, 1, 1, 0, 0, 0}, &zip));
  testing::TempFolder t;
  testing::WriteFile(t.path() / "t.zip", zip);
  EXPECT_TRUE(testing::RunTool("7za", {"t", testing::PathArg(t.path() / "t.zip")}));
}

}  // namespace
}  // namespace orl
