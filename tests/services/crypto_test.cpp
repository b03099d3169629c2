// RSA with PKCS#1 type 1 blocks, digests and the loading of libcrypto.
#include <gtest/gtest.h>

#include "services/crypto_loader.h"
#include "services/digests.h"
#include "services/rsa_pkcs1.h"
#include "tests/services/service_test_support.h"

namespace orl {
namespace {

using testing::Keys;
using testing::OtherKeys;

class Rsa : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::HaveCryptoTools()) GTEST_SKIP() << testing::CryptoToolsMissing();
    ASSERT_NE(Crypto(), nullptr) << "the installed libcrypto must load";
  }
  testing::ServiceEnv env;
};

TEST_F(Rsa, SignatureEqualsTheIndependentToolsAndRecoversThere) {
  for (size_t n : {0, 1, 100, 245}) {  // 245 = 256 - 11, the longest message
    Bytes message(n, 'k');
    for (size_t i = 0; i < n; ++i) message[i] = char(i * 7);
    Bytes signature = RsaSignType1(Keys().privatePem, message);
    ASSERT_EQ(signature.size(), 256u) << n;
    // Type 1 padding is deterministic, so both signatures are the same bytes.
    EXPECT_EQ(signature, testing::OpensslSign(Keys(), message)) << n;
    if (n > 0) EXPECT_EQ(testing::OpensslRecover(Keys(), signature), message) << n;
  }
}

TEST_F(Rsa, RecoversTheIndependentToolsSignatureWithEitherPublicKeyForm) {
  Bytes signature = testing::OpensslSign(Keys(), "assistance key");
  for (const std::string& pem : {Keys().publicPkcs1Pem, Keys().publicSpkiPem}) {
    RsaRecovery r = RsaRecoverType1(pem, signature);
    EXPECT_TRUE(r.wellFormed);
    EXPECT_EQ(r.message, "assistance key");
  }
  EXPECT_EQ(RsaPublicKeySize(Keys().publicPkcs1Pem), 256u);
}

TEST_F(Rsa, MessageLongerThanTheKeyAllowsIsNotSigned) {
  EXPECT_TRUE(RsaSignType1(Keys().privatePem, Bytes(246, 'x')).empty());
  EXPECT_TRUE(RsaSignType1("not a key", "x").empty());
  EXPECT_TRUE(RsaSignType1(Keys().publicPkcs1Pem, "x").empty());
}

TEST_F(Rsa, RecoveryWithTheWrongKeyIsNotWellFormed) {
  RsaRecovery r = RsaRecoverType1(OtherKeys().publicPkcs1Pem, testing::OpensslSign(Keys(), "message"));
  EXPECT_FALSE(r.wellFormed);
  EXPECT_NE(r.message, "message");
}

TEST_F(Rsa, RecoveryNeedsExactlyTheKeySize) {
  Bytes signature = testing::OpensslSign(Keys(), "message");
  EXPECT_TRUE(RsaRecoverType1(Keys().publicPkcs1Pem, signature.substr(1)).message.empty());
  EXPECT_TRUE(RsaRecoverType1(Keys().publicPkcs1Pem, signature + "x").message.empty());
  EXPECT_TRUE(RsaRecoverType1("garbage", signature).message.empty());
}

TEST_F(Rsa, PaddingCheckNeedsTypeOneAndEightFillBytes) {
  // Blocks raised with the private key without padding of ours: the recovery sees them
  // exactly as built here.
  auto raw = [&](const Bytes& block) {
    return RsaRecoverType1(Keys().publicPkcs1Pem, testing::OpensslRaw(Keys(), block));
  };
  auto block = [](char type, size_t ffs, const Bytes& message) {
    Bytes b;
    b += '\0';
    b += type;
    b += Bytes(256 - 3 - message.size(), char(0xFF));
    b += '\0';
    b += message;
    for (size_t i = 2 + ffs; i < 256 - 1 - message.size(); ++i) b[i] = char(0x5A);  // fewer FF bytes
    return b;
  };
  EXPECT_TRUE(raw(block(1, 253 - 5, "hello")).wellFormed);
  RsaRecovery type2 = raw(block(2, 253 - 5, "hello"));
  EXPECT_FALSE(type2.wellFormed);
  EXPECT_EQ(type2.message, "hello");  // the plain removal rule still finds the message
  EXPECT_FALSE(raw(block(1, 7, "hello")).wellFormed);
  Bytes eight = block(1, 8, Bytes(256 - 11, 'm'));
  EXPECT_TRUE(raw(eight).wellFormed);
}

TEST_F(Rsa, DigestsEqualTheIndependentTool) {
  Bytes data = "The quick brown fox";
  EXPECT_EQ(Sha256(data), testing::OpensslDigest("sha256", data));
  EXPECT_EQ(Md5(data), testing::OpensslDigest("md5", data));
  testing::WriteFile(env.install() / "file.bin", data);
  EXPECT_EQ(Md5OfFile(env.InstallFile("file.bin")), Md5(data));
  EXPECT_TRUE(Md5OfFile(env.InstallFile("missing.bin")).empty());
}

TEST(DigestsMatch, NeedsBothSidesOfTheProperLength) {
  Bytes a(16, 'a');
  EXPECT_TRUE(DigestsMatch(a, a, 16));
  EXPECT_FALSE(DigestsMatch("", "", 16));
  EXPECT_FALSE(DigestsMatch(a, "", 16));
  EXPECT_FALSE(DigestsMatch(a, a, 32));
  EXPECT_FALSE(DigestsMatch(a, Bytes(16, 'b'), 16));
}

// A run that names the tools has them, and the engine loads the installed libcrypto: a
// broken tools folder fails here instead of only skipping the cases that need it.
TEST(ServiceTools, ArePresentWhenTheRunNamesThem) {
  if (!testing::CryptoToolsExpected()) GTEST_SKIP() << testing::CryptoToolsMissing();
  EXPECT_EQ(testing::CryptoToolsMissing(), "");
  testing::ServiceEnv env;
  EXPECT_NE(Crypto(), nullptr);
}

// Records where the loader looks and hands out nothing.
class LookingEnv : public testing::ServiceEnv {
 public:
  std::unique_ptr<DynamicLibrary> OpenLibrary(const WideString& path) override {
    looked.push_back(path);
    return nullptr;
  }
  std::vector<WideString> looked;
};

TEST(CryptoLoader, LooksBelowTheHostFolderThenItsParent) {
  LookingEnv env;
  EXPECT_EQ(Crypto(), nullptr);
  char16_t sep = env.PathSeparator();
  WideString bin = env.HostExecutablePath().substr(0, env.HostExecutablePath().find_last_of(sep));
  ASSERT_GE(env.looked.size(), 2u);
  if (testing::WindowsBuild()) {
    EXPECT_EQ(env.looked[0], bin + u"\\OpenSSL\\libcrypto64.dll");
    EXPECT_EQ(env.looked[1], bin + u"\\..\\OpenSSL\\libcrypto64.dll");
    EXPECT_EQ(env.looked.size(), 2u);
  } else {
    EXPECT_EQ(env.looked[0], bin + u"/OpenSSL/libcrypto.so.3");
    EXPECT_EQ(env.looked[1], bin + u"/../OpenSSL/libcrypto.so.3");
    EXPECT_EQ(env.looked.back(), u"libcrypto.so.3");
  }
  // Loaded (or not) once: a second use does not look again.
  size_t looks = env.looked.size();
  EXPECT_EQ(Crypto(), nullptr);
  EXPECT_EQ(env.looked.size(), looks);
}

TEST(CryptoLoader, WithoutTheLibraryEveryStepIsEmpty) {
  testing::ServiceEnv env;
  env.hideCrypto = true;
  EXPECT_EQ(Crypto(), nullptr);
  EXPECT_TRUE(Sha256("x").empty());
  EXPECT_TRUE(Md5("x").empty());
  EXPECT_TRUE(RsaSignType1("-----BEGIN RSA PRIVATE KEY-----", "x").empty());
  RsaRecovery r = RsaRecoverType1("-----BEGIN RSA PUBLIC KEY-----", Bytes(256, 'x'));
  EXPECT_TRUE(r.message.empty());
  EXPECT_FALSE(r.wellFormed);
}

}  // namespace
}  // namespace orl
