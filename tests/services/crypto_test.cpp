// RSA with PKCS#1 type 1 blocks, digests and the loading of libcrypto.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "services/crypto_loader.h"
#include "services/digests.h"
#include "services/rsa_pkcs1.h"
#include "tests/fakes/file_protection.h"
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

// The two places below the host's folder as an installer leaves them: a file in each,
// every folder and file changeable by its owner only.
struct Installed {
  std::filesystem::path near, far;  // bin/OpenSSL/<name>, OpenSSL/<name>
};
Installed InstallCandidates(const testing::ServiceEnv& env) {
  namespace fs = std::filesystem;
  std::string name = testing::WindowsBuild() ? "libcrypto64.dll" : "libcrypto.so.3";
  Installed i{env.install() / "bin" / "OpenSSL" / name, env.install() / "OpenSSL" / name};
  testing::WriteFile(i.near, "x");
  testing::WriteFile(i.far, "x");
  const fs::perms folder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec;
  const fs::perms file = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
  for (const fs::path& p : {env.install(), env.install() / "bin", i.near.parent_path(), i.far.parent_path()}) {
    fs::permissions(p, folder);
  }
  fs::permissions(i.near, file);
  fs::permissions(i.far, file);
  return i;
}

TEST(CryptoLoader, LooksBelowTheHostFolderThenItsParent) {
  LookingEnv env;
  InstallCandidates(env);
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

// A candidate that another user could have put in place or could replace is not even
// opened; the other place is still tried when it is sound.
TEST(CryptoLoader, TakesNoFileOthersCouldChange) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    int spoiled;  // 0: the place below the host's folder, 1: the one beside it
    std::function<fs::path(const Installed&, const testing::ServiceEnv&)> opened;
  } cases[] = {
      {"its folder open to everyone", 0, [](const Installed& i, auto&) { return i.near.parent_path(); }},
      {"the file open to everyone", 1, [](const Installed& i, auto&) { return i.far; }},
      {"the installation folder open to everyone", 1, [](auto&, const testing::ServiceEnv& e) { return e.install(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LookingEnv env;
    Installed installed = InstallCandidates(env);
    fs::path open = c.opened(installed, env);
    ASSERT_TRUE(fakes::OpenToEveryone(WideString(open.u16string())));
    EXPECT_EQ(Crypto(), nullptr);
    WideString spoiled = WideString((c.spoiled == 0 ? installed.near : installed.far).u16string());
    WideString other = WideString((c.spoiled == 0 ? installed.far : installed.near).u16string());
    bool spoiledLooked = false, otherLooked = false;
    for (const WideString& w : env.looked) {
      // The loader names the far place through "bin/..".
      fs::path p = fs::weakly_canonical(fs::path(w));
      spoiledLooked |= p == fs::path(spoiled);
      otherLooked |= p == fs::path(other);
    }
    EXPECT_FALSE(spoiledLooked);
    // The host's own folder lies below the installation folder: the near place is judged
    // up to the host's folder only.
    EXPECT_TRUE(otherLooked);
  }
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
