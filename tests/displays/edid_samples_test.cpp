// EDID decoding against real monitors; identity fields, HDR and deep colour as
// Debian's edid-decode reports them for the same files (tests/data/edid/README.md).
#include <gtest/gtest.h>

#include "displays/edid.h"
#include "tests/displays/edid_builder.h"

namespace orl {
namespace {

using orltest::ReadFixture;

// Decodes EDID dumps of real monitors and compares the results with values kept in a table. Each
// Sample row names a dump and the answers expected for it; the parameterised test runs once per
// kSamples row, decodes the dump and also passes the raw bytes to the HDR, bit depth, name and
// comparison functions. The plain tests after it cover what a single row can't show: the order of
// the identity lines, two monitors of one maker, and an EDID cut to its base block.
struct Sample {
  const char* file;
  const char* manufacturer;
  uint16_t product;
  // Needs all 32 bits unsigned: the serial of edid17 is above 2147483647. A serial alone doesn't
  // tell monitors apart, as edid01 and edid18 share one and several rows have 0.
  uint32_t serial;
  uint8_t week;
  int year;  // as edid-decode prints it
  const char* firstLine;
  bool hdr;
  int depth;
  const char16_t* name;
};

const Sample kSamples[] = {
    {"edid00.bin", "GSM", 23629, 127154, 11, 2023, "product name\tLG ULTRAGEAR", true, 8, u"LG Electronics LG ULTRAGEAR"},
    {"edid01.bin", "BNQ", 32814, 16843009, 3, 2019, "serial number\tETW1K04639SL0", true, 8, u"BenQ PD2700U"},
    {"edid02.bin", "GSM", 30537, 332059, 3, 2023, "product name\tLG HDR WFHD", true, 12, u"LG Electronics LG HDR WFHD"},
    {"edid10.bin", "AUO", 4923, 0, 37, 2018, "data string\tAUO", true, 8, u"AU Optronics AUO B140ZAN01.3"},
    {"edid16.bin", "PHL", 2362, 1018, 31, 2020, "product name\tPHL 272P7VU", false, 10, u"Philips Consumer Electronics PHL 272P7VU"},
    {"edid17.bin", "ACR", 1690, 2435865389u, 13, 2019, "product name\tAcer KG241 P", false, 12, u"Acer Technologies Acer KG241 P"},
    {"edid18.bin", "HPN", 13465, 16843009, 35, 2018, "product name\tHP VH240a", false, 8, u"HP VH240a"},
    {"edid23.bin", "SAM", 3401, 0, 1, 2016, "product name\tSAMSUNG", false, 12, u"Samsung Electric SAMSUNG"},
    {"edid24.bin", "DEL", 16700, 859320908, 31, 2017, "serial number\t3C4YP781382L", false, 8, u"Dell U2518D"},
    {"edid32.bin", "AOC", 12921, 19, 15, 2020, "product name\tQ3279WG5B", false, 8, u"AOC Q3279WG5B"},
    {"edid40.bin", "CPT", 8910, 0, 32, 2008, "data string\tCPT", false, 8, u"cPATH CPT CLAA089NA0A"},
    {"edid42.bin", "BNQ", 31011, 21573, 34, 2011, "serial number\tT8B51464067", false, 8, u"BenQ EW2420"},
    {"edid47.bin", "CMN", 5250, 0, 31, 2012, "data string\tN140FGE-EA2", false, 8, u"Chimei Innolux N140FGE-EA2 CMN N140FGE-EA2"},
    {"edid52.bin", "SAM", 1380, 1297690937, 50, 2009, "product name\tSyncMaster", false, 8, u"Samsung Electric SyncMaster"},
    {"edid54.bin", "SAM", 2864, 0, 44, 2013, "product name\tSAMSUNG", false, 12, u"Samsung Electric SAMSUNG"},
    {"edid57.bin", "HKC", 0, 0, 51, 2016, "product name\t", false, 8, u""},
    {"edid59.bin", "ACR", 1295, 1932546013, 33, 2017, "serial number\tT5VSA0014200", false, 8, u"Acer Technologies Acer XB241H"},
};

class EdidSamples : public ::testing::TestWithParam<Sample> {};

TEST_P(EdidSamples, DecodesAsTheReferenceDecoderDoes) {
  const Sample& s = GetParam();
  const Bytes edid = ReadFixture(s.file);
  // A dump shorter than one base block stops the test here with its file name, before the decoder
  // is asked anything.
  ASSERT_GE(edid.size(), 128u) << s.file;
  DecodedEdid d;
  ASSERT_TRUE(DecodeEdid(edid, &d));
  EXPECT_EQ(d.manufacturer, s.manufacturer);
  EXPECT_EQ(d.productCode, s.product);
  EXPECT_EQ(d.serialNumber, s.serial);
  EXPECT_EQ(d.week, s.week);
  // The decoder keeps the year as an offset from 1990, so 33 stands for 2023.
  EXPECT_EQ(d.year + 1990, s.year);
  EXPECT_EQ(d.identityLines[0], s.firstLine);
  EXPECT_EQ(EdidSupportsHdr(edid), s.hdr);
  EXPECT_EQ(EdidMaxBitDepth(edid), s.depth);
  EXPECT_EQ(EdidDisplayName(edid), s.name);
  EXPECT_TRUE(EdidSameMonitor(edid, edid));
}

// GoogleTest allows letters, digits and underscores in these names, so the extension has to go:
// "edid00.bin" becomes "edid00". The first six characters must stay unique among the rows.
INSTANTIATE_TEST_SUITE_P(Real, EdidSamples, ::testing::ValuesIn(kSamples),
                         [](const auto& info) { return std::string(info.param.file).substr(0, 6); });

TEST(EdidSamplesTest, IdentityLinesFollowBlockOrder) {
  DecodedEdid d;
  ASSERT_TRUE(DecodeEdid(ReadFixture("edid47.bin"), &d));
  // The table's display name for edid47 is the maker name followed by these three lines in this
  // order, so a changed order would show up there too.
  EXPECT_EQ(d.identityLines[0], "data string\tN140FGE-EA2");
  EXPECT_EQ(d.identityLines[1], "data string\tCMN");
  EXPECT_EQ(d.identityLines[2], "data string\tN140FGE-EA2");
  EXPECT_EQ(d.identityLines[3], "");
}

TEST(EdidSamplesTest, DifferentMonitorsOfOneMakerDiffer) {
  // Both are SAM with serial 0 and the product name SAMSUNG; the product codes 3401 and 2864
  // differ.
  EXPECT_FALSE(EdidSameMonitor(ReadFixture("edid23.bin"), ReadFixture("edid54.bin")));
  EXPECT_FALSE(EdidSameMonitor(ReadFixture("edid00.bin"), ReadFixture("edid02.bin")));
}

// The base block of a full EDID is the same monitor as the full EDID: a driver that
// stores only 128 bytes in the registry still finds the stored full copy.
TEST(EdidSamplesTest, BaseBlockAloneIsTheSameMonitor) {
  const Bytes full = ReadFixture("edid00.bin");
  EXPECT_TRUE(EdidSameMonitor(full.substr(0, 128), full));
  // The table expects HDR for the whole dump, so that answer depends on the bytes after the first
  // 128. In the same way edid02 drops from 12 bits to 8 below.
  EXPECT_FALSE(EdidSupportsHdr(full.substr(0, 128)));
  EXPECT_EQ(EdidMaxBitDepth(ReadFixture("edid02.bin").substr(0, 128)), 8);
}

}  // namespace
}  // namespace orl
