#include "services/crypto_loader.h"

#include <memory>
#include <mutex>

#include "platform/env.h"

namespace orl {

namespace {

// Keeps the library object together with the pointers into it, so that the table and the library
// live equally long.
struct LoadedCrypto {
  std::unique_ptr<DynamicLibrary> library;
  CryptoFunctions functions{};
};

std::mutex g_cryptoMutex;
// Separate from g_crypto because a null table alone cannot tell "not looked yet" from "looked and
// found nothing".
bool g_cryptoTried = false;
std::unique_ptr<LoadedCrypto> g_crypto;

WideString FolderOf(const WideString& path, char16_t sep) {
  size_t p = path.find_last_of(sep);
  return p == WideString::npos ? WideString() : path.substr(0, p);
}

struct Candidate {
  WideString path;
  WideString top;  // the installation's folder it must lie in, protected all the way; empty: the system's own
};

// The places to look, in order: the host's folder, then its parent (the installation
// folder), then the system's own (POSIX only, through the loader's search).
std::vector<Candidate> Candidates(Env* env) {
  char16_t sep = env->PathSeparator();
  bool windows = sep == u'\\';
  WideString name = windows ? u"libcrypto64.dll" : u"libcrypto.so.3";
  WideString exeFolder = FolderOf(env->HostExecutablePath(), sep);
  std::vector<Candidate> paths;
  if (!exeFolder.empty()) {
    paths.push_back({exeFolder + sep + u"OpenSSL" + sep + name, exeFolder});
    WideString parent = exeFolder + sep + u"..";
    paths.push_back({parent + sep + u"OpenSSL" + sep + name, parent});
  }
  if (!windows) paths.push_back({name, {}});
  return paths;
}

// F is deduced from the table's field, so the cast takes whatever type CryptoFunctions declares.
// The compiler cannot compare that with the library: a wrong declaration shows only when the
// function is called.
template <typename F>
bool Bind(DynamicLibrary* lib, const char* name, F* out) {
  *out = reinterpret_cast<F>(lib->Symbol(name));
  return *out != nullptr;
}

std::unique_ptr<LoadedCrypto> TryLoad(std::unique_ptr<DynamicLibrary> lib) {
  auto c = std::make_unique<LoadedCrypto>();
  CryptoFunctions& f = c->functions;
  DynamicLibrary* l = lib.get();
  bool ok = Bind(l, "BIO_new_mem_buf", &f.BIO_new_mem_buf) && Bind(l, "BIO_free", &f.BIO_free) &&
            Bind(l, "PEM_read_bio_RSAPublicKey", &f.PEM_read_bio_RSAPublicKey) &&
            Bind(l, "PEM_read_bio_RSA_PUBKEY", &f.PEM_read_bio_RSA_PUBKEY) &&
            Bind(l, "PEM_read_bio_RSAPrivateKey", &f.PEM_read_bio_RSAPrivateKey) &&
            Bind(l, "RSA_size", &f.RSA_size) && Bind(l, "RSA_private_encrypt", &f.RSA_private_encrypt) &&
            Bind(l, "RSA_public_decrypt", &f.RSA_public_decrypt) && Bind(l, "RSA_free", &f.RSA_free) &&
            Bind(l, "EVP_sha256", &f.EVP_sha256) && Bind(l, "EVP_md5", &f.EVP_md5) &&
            Bind(l, "EVP_Digest", &f.EVP_Digest);
  // The chain stops at the first missing name and leaves later pointers null, so the partly filled
  // table is dropped as a whole.
  if (!ok) return nullptr;
  // The result is ignored on purpose: callers test this pointer before using it.
  Bind(l, "ERR_clear_error", &f.ERR_clear_error);
  c->library = std::move(lib);
  return c;
}

}  // namespace

const CryptoFunctions* Crypto() {
  std::lock_guard<std::mutex> lock(g_cryptoMutex);
  if (!g_cryptoTried) {
    g_cryptoTried = true;
    Env* env = Env::Current();
    for (const Candidate& c : Candidates(env)) {
      // A library that another user could have put there, or could replace, is never
      // loaded: it would run with this process's rights.
      if (!c.top.empty() && !env->IsInstallationFile(c.path, c.top)) continue;
      std::unique_ptr<DynamicLibrary> lib = env->OpenLibrary(c.path);
      if (!lib) continue;
      g_crypto = TryLoad(std::move(lib));
      if (g_crypto) break;
    }
  }
  return g_crypto ? &g_crypto->functions : nullptr;
}

void ResetCryptoForTesting() {
  std::lock_guard<std::mutex> lock(g_cryptoMutex);
  g_crypto.reset();
  g_cryptoTried = false;
}

}  // namespace orl
