// Assistance records against the loopback service.
#include <gtest/gtest.h>

#include "services/assistance.h"
#include "services/base64.h"
#include "services/crypto_loader.h"
#include "tests/services/service_test_support.h"

namespace orl {
namespace {

constexpr char kGet[] = "tarnDb/getAssist.php";

class Assistance : public ::testing::TestWithParam<fakes::FakeWebService::Scheme> {
 protected:
  void SetUp() override {
    service = testing::StartWebService(GetParam());
    env.UseService(*service);
    if (testing::HaveCryptoTools()) env.vars["ORL_SERVICE_ASSIST_KEY"] = testing::Keys().publicPkcs1Pem;
  }
  testing::ServiceEnv env;
  std::unique_ptr<fakes::FakeWebService> service;
};

// The cases that sign and check with real keys.
class SignedAssistance : public Assistance {
 protected:
  void SetUp() override {
    if (!testing::HaveCryptoTools()) GTEST_SKIP() << testing::CryptoToolsMissing();
    Assistance::SetUp();
  }
};

Bytes Record(const Bytes& a, const Bytes& b, const Bytes& c) { return a + '\0' + b + '\0' + c + '\0'; }

TEST_P(Assistance, AnswerNeedsExactlyThreeFields) {
  struct Case {
    Bytes answer;
    bool ok;
  } cases[] = {
      {"", false},
      {Bytes("a\0b", 3), false},
      {Bytes("a\0b\0\0", 5), false},  // four fields, the last empty
      {Bytes("a\0b\0c\0d", 7), false},
      {Bytes("a\0b\0", 4), true},       // three fields, the last empty
      {Bytes("\0\0", 2), true},
  };
  for (const Case& c : cases) {
    service->SetFixedAnswer(kGet, c.answer);
    std::optional<Bytes> r = FetchAssistanceRecord("SN");
    EXPECT_EQ(r.has_value(), c.ok) << ::testing::PrintToString(c.answer);
  }
  service->SetFixedAnswer(kGet, Bytes("2024-03-01\0key one\0", 19));
  EXPECT_EQ(FetchAssistanceRecord("SN"), Record("2024-03-01", "key one", ""));
  EXPECT_EQ(testing::FieldOf(testing::LastRequest(*service), "serialNumber"), "SN");
}

TEST_P(Assistance, UnverifiableThirdFieldGivesAnEmptyThirdText) {
  // The date and the first key survive whatever the third field holds.
  ASSERT_TRUE(StoreAssistanceRecord("SN-2", "2024-07-08", "key one", "key two", ""));
  EXPECT_EQ(FetchAssistanceRecord("SN-2"), Record("2024-07-08", "key one", ""));
  const Bytes cases[] = {
      "QUJD*REVG",                       // a stray character: not base64
      Base64Encode(Bytes(255, 'x')),     // shorter than a signed block
      "plain key",                       // stored without a private key
  };
  for (const Bytes& third : cases) {
    service->SetFixedAnswer(kGet, Bytes("d\0k\0", 4) + third);
    EXPECT_EQ(FetchAssistanceRecord("SN"), Record("d", "k", "")) << third;
  }
}

TEST_P(SignedAssistance, StoredKeyIsSignedAndComesBackRecovered) {
  Bytes key2;
  for (int i = 0; i < 300; ++i) key2 += char('A' + i % 26);
  ASSERT_TRUE(StoreAssistanceRecord("SN-7", "2024-05-06", "first", key2, testing::Keys().privatePem));
  const fakes::ServiceRequest last = testing::LastRequest(*service);
  EXPECT_EQ(last.path, "tarnDb/setAssist.php");
  EXPECT_EQ(testing::FieldOf(last, "assistDate"), "2024-05-06");
  EXPECT_EQ(testing::FieldOf(last, "assistKey1"), "first");
  Bytes sent;
  ASSERT_TRUE(Base64Decode(testing::FieldOf(last, "assistKey2"), &sent));
  ASSERT_EQ(sent.size(), 256u + 200u);
  EXPECT_EQ(testing::OpensslRecover(testing::Keys(), sent.substr(0, 256)), key2.substr(0, 100));
  EXPECT_EQ(sent.substr(256), key2.substr(100));

  EXPECT_EQ(FetchAssistanceRecord("SN-7"), Record("2024-05-06", "first", key2));
}

TEST_P(SignedAssistance, ShortKeyIsSignedWhole) {
  ASSERT_TRUE(StoreAssistanceRecord("SN", "d", "k1", "short", testing::Keys().privatePem));
  Bytes sent;
  ASSERT_TRUE(Base64Decode(testing::FieldOf(testing::LastRequest(*service), "assistKey2"), &sent));
  ASSERT_EQ(sent.size(), 256u);
  EXPECT_EQ(testing::OpensslRecover(testing::Keys(), sent), "short");
}

TEST_P(SignedAssistance, KeySignedByAnotherKeyIsNotReturned) {
  service->SetAssistRecord("SN", "d", "k1", Base64Encode(testing::OpensslSign(testing::OtherKeys(), "forged") + "tail"));
  EXPECT_EQ(FetchAssistanceRecord("SN"), Record("d", "k1", ""));
}

// A block 00 01, eight FF bytes, 00, a short message and then anything: with the public
// exponent 3 its cube root is a signature anyone can make without the private key. Made
// with s = the smallest integer whose cube is at least the block with zeros after the
// message ("forged assistance key"); s^3 stays below any 2048-bit modulus.
Bytes SmallExponentForgery() {
  static const char kHex[] =
      "32cbfd4a7adc7905583f41b020e3119f0d8b9c46f44fb3505a95fa654b96e4ab786f64c6725d30f5a4349596b1aec1a66062e3e0716c"
      "9ba1cb25d3e5e39c3e8beccc4917ffd194a2eef99467000e361c4a9f963906";
  Bytes s;
  for (size_t i = 0; kHex[i]; i += 2) s += char(std::stoi(std::string(kHex + i, 2), nullptr, 16));
  return Bytes(256 - s.size(), '\0') + s;
}

TEST_P(SignedAssistance, SignatureWithBytesAfterTheMessageIsNotAccepted) {
  env.vars["ORL_SERVICE_ASSIST_KEY"] = testing::SmallExponentKeys().publicPkcs1Pem;
  Bytes forged = SmallExponentForgery();
  // The forgery is what it claims: libcrypto recovers the message with garbage after it.
  const std::string recovered = testing::OpensslRecover(testing::SmallExponentKeys(), forged);
  ASSERT_EQ(recovered.rfind("forged assistance key", 0), 0u);
  ASSERT_GT(recovered.size(), 100u);
  for (const Bytes& tail : {Bytes(), Bytes("rest of the key")}) {
    service->SetAssistRecord("SN", "d", "k1", Base64Encode(forged + tail));
    EXPECT_EQ(FetchAssistanceRecord("SN"), Record("d", "k1", "")) << tail;
  }
  // A real signature of the same key still passes.
  Bytes key2 = "genuine key";
  service->SetAssistRecord("SN", "d", "k1", Base64Encode(testing::OpensslSign(testing::SmallExponentKeys(), key2)));
  EXPECT_EQ(FetchAssistanceRecord("SN"), Record("d", "k1", key2));
}

TEST_P(Assistance, WithoutPrivateKeyTheKeyIsSentAsGiven) {
  ASSERT_TRUE(StoreAssistanceRecord("SN", "d", "k1", "plain key", ""));
  EXPECT_EQ(testing::FieldOf(testing::LastRequest(*service), "assistKey2"), "plain key");
  service->SetFixedAnswer("tarnDb/setAssist.php", "failure");
  EXPECT_FALSE(StoreAssistanceRecord("SN", "d", "k1", "plain key", ""));
}

TEST_P(Assistance, WithoutLibcryptoNothingUnsignedIsSentAndNothingIsVouchedFor) {
  env.hideCrypto = true;
  ResetCryptoForTesting();
  int before = service->CountRequests("tarnDb/setAssist.php");
  EXPECT_FALSE(StoreAssistanceRecord("SN", "d", "k1", "key", "-----BEGIN RSA PRIVATE KEY-----\n"));
  EXPECT_EQ(service->CountRequests("tarnDb/setAssist.php"), before);
  service->SetAssistRecord("SN", "d", "k1", Base64Encode(Bytes(256, 'x') + "tail"));
  EXPECT_EQ(FetchAssistanceRecord("SN"), Record("d", "k1", ""));
}

TEST_P(Assistance, NoServiceConfiguredGivesNull) {
  env.vars.erase("ORL_SERVICE_URL");
  EXPECT_FALSE(FetchAssistanceRecord("SN").has_value());
  EXPECT_FALSE(StoreAssistanceRecord("SN", "d", "k1", "k2", ""));
}

INSTANTIATE_TEST_SUITE_P(BothSchemes, Assistance,
                         ::testing::Values(fakes::FakeWebService::Scheme::Basic,
                                           fakes::FakeWebService::Scheme::Digest),
                         [](const auto& info) {
                           return info.param == fakes::FakeWebService::Scheme::Basic ? "Basic" : "Digest";
                         });
INSTANTIATE_TEST_SUITE_P(BothSchemes, SignedAssistance,
                         ::testing::Values(fakes::FakeWebService::Scheme::Basic,
                                           fakes::FakeWebService::Scheme::Digest),
                         [](const auto& info) {
                           return info.param == fakes::FakeWebService::Scheme::Basic ? "Basic" : "Digest";
                         });

}  // namespace
}  // namespace orl
