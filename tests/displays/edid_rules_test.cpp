// The decoding rules on synthetic EDIDs: display names, the identity comparison, the
// HDR and deep-colour walks of CTA-861 data blocks, and bytes that are not an EDID.
#include <gtest/gtest.h>

#include <map>

#include "displays/edid.h"
#include "displays/pnp_vendors.h"
#include "orlSettings.h"
#include "tests/displays/edid_builder.h"

namespace orl {
namespace {

using namespace orltest;

Bytes WithTexts(std::vector<std::pair<uint8_t, std::string>> texts, std::string letters = "DEL") {
  BaseFields f;
  f.letters = std::move(letters);
  f.texts = std::move(texts);
  return BaseBlock(f);
}

TEST(PnpVendorTableTest, ShortNamesFromTheRegistryAndTheSupplement) {
  struct Row { const char* id; const char* name; };
  const Row rows[] = {
      {"DEL", "Dell"},                   // "Dell Inc."
      {"GBT", "GIGA-BYTE TECHNOLOGY"},   // "GIGA-BYTE TECHNOLOGY CO., LTD."
      {"ZZZ", "Boca Research"},          // "Boca Research Inc"
      {"AAT", "Ann Arbor Technologies"},  // no legal suffix
      {"AOC", "AOC"}, {"BNQ", "BenQ"}, {"IVO", "InfoVision"}, {"SDC", "Samsung Display"}, {"XMI", "Xiaomi"},
  };
  for (const Row& r : rows) {
    std::string name;
    EXPECT_TRUE(FindPnpVendor(r.id, &name)) << r.id;
    EXPECT_EQ(name, r.name) << r.id;
  }
  std::string name = "unchanged";
  EXPECT_FALSE(FindPnpVendor("@@@", &name));
  EXPECT_FALSE(FindPnpVendor("DE", &name));
  EXPECT_FALSE(FindPnpVendor("dEL", &name));  // exact key
  EXPECT_EQ(name, "unchanged");
  EXPECT_GT(kPnpVendorCount, 2000u);
}

TEST(PnpVendorTableTest, SearchAnswersAsTheTableInItsOwnOrder) {
  // The first row of each id, read straight from the table, against the search over
  // every id an EDID can name (five bits a letter) and a few it cannot.
  std::map<std::string, std::string> first;
  for (size_t i = 0; i < kPnpVendorCount; ++i) first.emplace(kPnpVendors[i].id, kPnpVendors[i].name);
  size_t found = 0;
  for (int a = 0; a < 32; ++a)
    for (int b = 0; b < 32; ++b)
      for (int c = 0; c < 32; ++c) {
        const std::string id = {char(0x40 | a), char(0x40 | b), char(0x40 | c)};
        const auto it = first.find(id);
        const char* name = FindPnpVendorName(id);
        ASSERT_EQ(name != nullptr, it != first.end()) << id;
        if (name) {
          EXPECT_EQ(name, it->second) << id;
          ++found;
        }
      }
  // The registry holds one id in lower case, which no EDID can name but a search can.
  ASSERT_TRUE(first.count("inu"));
  EXPECT_EQ(found + 1, first.size());
  EXPECT_EQ(FindPnpVendorName("inu"), first["inu"]);
  for (const char* id : {"", "DE", "DELL", "INU"}) EXPECT_EQ(FindPnpVendorName(id), nullptr) << id;
}

TEST(EdidDisplayNameTest, Rules) {
  struct Case {
    const char* what;
    Bytes edid;
    const char16_t* name;
  };
  const Case cases[] = {
      {"vendor in front", WithTexts({{kProductName, "U2518D"}}), u"Dell U2518D"},
      {"vendor taken out of the name, any case", WithTexts({{kProductName, "DELL U2518D"}}), u"Dell U2518D"},
      {"only the first occurrence goes", WithTexts({{kProductName, "dell X dell"}}), u"Dell X dell"},
      {"blank runs collapse after the removal", WithTexts({{kProductName, "A  DELL  B"}}), u"Dell A B"},
      {"text cut at the line feed", WithTexts({{kProductName, "X100\n   "}}), u"Dell X100"},
      {"product names and data strings joined", WithTexts({{kDataString, "AB"}, {kSerialText, "S1"}, {kProductName, "CD"}}), u"Dell AB CD"},
      {"an empty descriptor still adds its blank", WithTexts({{kProductName, ""}, {kDataString, "X"}}), u"Dell X"},
      {"serial numbers are not names", WithTexts({{kSerialText, "12345"}}), u""},
      {"no text, no name", WithTexts({}), u""},
      {"unknown ids name themselves", WithTexts({{kProductName, "Q9"}}, "XQZ"), u"XQZ Q9"},
      {"vendor is the whole name", WithTexts({{kProductName, "Dell"}}), u""},
  };
  for (const Case& c : cases) EXPECT_EQ(EdidDisplayName(c.edid), c.name) << c.what;
}

TEST(EdidDisplayNameTest, ExportGivesTheVendorAndTheNameOfOneSearch) {
  struct Case {
    const char* letters;
    const char* vendor;
    const char16_t* name;
  } cases[] = {{"DEL", "Dell", u"Dell U2518D"}, {"XQZ", "", u"XQZ DELL U2518D"}};
  for (const Case& c : cases) {
    const Bytes edid = WithTexts({{kProductName, "DELL U2518D"}}, c.letters);
    orlEdidInfo info;
    ASSERT_TRUE(orlSettings_DecodeEdid(edid.data(), int32_t(edid.size()), &info)) << c.letters;
    EXPECT_STREQ(info.manufacturer, c.letters);
    EXPECT_STREQ(info.vendor, c.vendor) << c.letters;
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(info.displayName)), c.name) << c.letters;
  }
}

TEST(EdidDisplayNameTest, NeedsNoHeaderButAManufacturer) {
  Bytes edid = WithTexts({{kProductName, "U2518D"}});
  edid[1] = 0;  // damaged header
  EXPECT_EQ(EdidDisplayName(edid), u"Dell U2518D");
  DecodedEdid d;
  EXPECT_FALSE(DecodeEdid(edid, &d));
  edid = WithTexts({{kProductName, "U2518D"}}, "");  // manufacturer id 0
  EXPECT_EQ(EdidDisplayName(edid), u"");
}

TEST(EdidSameMonitorTest, ComparesIdentityOnly) {
  BaseFields f;
  f.texts = {{kProductName, "X100"}, {kSerialText, "A1"}};
  const Bytes a = BaseBlock(f);

  Bytes timings = a;
  timings[92] = 0x77;  // inside a detailed timing, not an identity field
  timings[127] = 0x12;  // checksum
  EXPECT_TRUE(EdidSameMonitor(a, timings));
  EXPECT_TRUE(EdidSameMonitor(a, a + CtaBlock({HdrStaticMetadata(true)})));

  auto differs = [&](auto change) {
    BaseFields g = f;
    change(g);
    return !EdidSameMonitor(a, BaseBlock(g));
  };
  EXPECT_TRUE(differs([](BaseFields& g) { g.letters = "DEM"; }));
  EXPECT_TRUE(differs([](BaseFields& g) { g.product++; }));
  EXPECT_TRUE(differs([](BaseFields& g) { g.serial++; }));
  EXPECT_TRUE(differs([](BaseFields& g) { g.week++; }));
  EXPECT_TRUE(differs([](BaseFields& g) { g.year++; }));
  EXPECT_TRUE(differs([](BaseFields& g) { g.texts[1].second = "A2"; }));
  EXPECT_TRUE(differs([](BaseFields& g) { std::swap(g.texts[0], g.texts[1]); }));

  Bytes headless = a;
  headless[0] = 1;
  EXPECT_FALSE(EdidSameMonitor(headless, headless));
}

Bytes WithExtensions(std::vector<Bytes> blocks) {
  BaseFields f;
  f.extensions = static_cast<uint8_t>(blocks.size());
  Bytes edid = BaseBlock(f);
  for (const Bytes& b : blocks) edid += b;
  return edid;
}

TEST(EdidHdrTest, Rules) {
  struct Case {
    const char* what;
    Bytes edid;
    bool hdr;
  };
  const Bytes audio = {'\x23', '\x09', '\x07', '\x07'};
  const Case cases[] = {
      {"ST 2084 announced", WithExtensions({CtaBlock({audio, HdrStaticMetadata(true)})}), true},
      {"static metadata without ST 2084", WithExtensions({CtaBlock({HdrStaticMetadata(false)})}), false},
      {"base block only", WithExtensions({}), false},
      {"revision 2 ignored", WithExtensions({CtaBlock({HdrStaticMetadata(true)}, 2)}), false},
      {"no timings offset, no data blocks", WithExtensions({CtaBlock({HdrStaticMetadata(true)}, 3, 0)}), false},
      {"block at or past the timings offset ignored", WithExtensions({CtaBlock({audio, HdrStaticMetadata(true)}, 3, 8)}), false},
      {"a later extension overrides", WithExtensions({CtaBlock({HdrStaticMetadata(true)}), CtaBlock({HdrStaticMetadata(false)})}), false},
      {"an extension without the block keeps the result", WithExtensions({CtaBlock({HdrStaticMetadata(true)}), CtaBlock({audio})}), true},
      {"other extended tags skipped", WithExtensions({CtaBlock({Bytes{'\xE2', '\x05', '\x04'}, HdrStaticMetadata(true)})}), true},
  };
  for (const Case& c : cases) EXPECT_EQ(EdidSupportsHdr(c.edid), c.hdr) << c.what;

  // The count comes from the length: byte 126 saying 0 does not hide the extension,
  // and a header that fails the check hides everything.
  Bytes counted = WithExtensions({CtaBlock({HdrStaticMetadata(true)})});
  counted[126] = 0;
  EXPECT_TRUE(EdidSupportsHdr(counted));
  counted[0] = 1;
  EXPECT_FALSE(EdidSupportsHdr(counted));
}

TEST(EdidBitDepthTest, Rules) {
  struct Case {
    const char* what;
    Bytes edid;
    int depth;
  };
  const Case cases[] = {
      {"30 bit", WithExtensions({CtaBlock({HdmiVendorBlock(0x10)})}), 10},
      {"36 bit", WithExtensions({CtaBlock({HdmiVendorBlock(0x30)})}), 12},
      {"48 bit with 30 bit", WithExtensions({CtaBlock({HdmiVendorBlock(0x50)})}), 16},
      {"no deep colour bit", WithExtensions({CtaBlock({HdmiVendorBlock(0x08)})}), 8},
      {"payload of 5 bytes ignored, whatever follows", WithExtensions({CtaBlock({HdmiVendorBlock(0, 5), Bytes{'\x40'}})}), 8},
      {"payload of 6 bytes read", WithExtensions({CtaBlock({HdmiVendorBlock(0x20, 6)})}), 12},
      {"other vendor ignored", WithExtensions({CtaBlock({Bytes{'\x67', '\x1A', '\x00', '\x00', 0, 0, '\x40', 0}})}), 8},
      {"revision 2 ignored", WithExtensions({CtaBlock({HdmiVendorBlock(0x40)}, 2)}), 8},
      {"the last block with a bit decides", WithExtensions({CtaBlock({HdmiVendorBlock(0x40), HdmiVendorBlock(0x10)})}), 10},
      {"a block without bits changes nothing", WithExtensions({CtaBlock({HdmiVendorBlock(0x20)}), CtaBlock({HdmiVendorBlock(0)})}), 12},
      {"base block only", WithExtensions({}), 8},
  };
  for (const Case& c : cases) EXPECT_EQ(EdidMaxBitDepth(c.edid), c.depth) << c.what;
}

// Bytes that are not a whole EDID, and data blocks whose lengths run past their block.
TEST(EdidBadInputTest, StaysInsideTheBytes) {
  const Bytes good = WithExtensions({CtaBlock({HdrStaticMetadata(true), HdmiVendorBlock(0x40)})});
  for (size_t len : {0, 1, 9, 127}) {
    const Bytes cut = good.substr(0, len);
    DecodedEdid d;
    EXPECT_FALSE(DecodeEdid(cut, &d)) << len;
    EXPECT_FALSE(EdidSameMonitor(cut, cut)) << len;
    EXPECT_EQ(EdidDisplayName(cut), u"") << len;
    EXPECT_FALSE(EdidSupportsHdr(cut)) << len;
    EXPECT_EQ(EdidMaxBitDepth(cut), 8) << len;
  }
  // 129 .. 255 bytes: a base block and no whole extension.
  EXPECT_FALSE(EdidSupportsHdr(good.substr(0, 129)));
  EXPECT_FALSE(EdidSupportsHdr(good.substr(0, 255)));
  EXPECT_TRUE(EdidSupportsHdr(good.substr(0, 256) + "x"));

  // A timings offset past the block, and data blocks cut by the block's end. The block
  // behind starts with a byte that would set every flag if it were read.
  Bytes trailer(128, '\0');
  trailer[0] = 0x44;
  Bytes edge = WithExtensions({CtaBlock({}, 3, 255), trailer});
  for (size_t p = 4; p < 122; ++p) edge[128 + p] = 0x40;  // empty data blocks up to the end
  edge[128 + 122] = 0x67;  // HDMI vendor block whose flags byte lies one past the block
  edge[128 + 123] = 0x03;
  edge[128 + 124] = 0x0C;
  edge[128 + 125] = 0x00;
  edge[128 + 126] = 0x10;
  edge[128 + 127] = 0x00;
  EXPECT_EQ(EdidMaxBitDepth(edge), 8);
  for (size_t p = 122; p < 126; ++p) edge[128 + p] = 0x40;
  edge[128 + 126] = '\xE1';  // extended tag 6 whose first byte lies past the block
  edge[128 + 127] = 0x06;
  EXPECT_FALSE(EdidSupportsHdr(edge));
}

}  // namespace
}  // namespace orl
