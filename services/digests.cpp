#include "services/digests.h"

#include "platform/env.h"
#include "services/crypto_loader.h"

namespace orl {

namespace {

Bytes Digest(const Bytes& data, bool sha256) {
  const CryptoFunctions* c = Crypto();
  if (!c) return {};
  const CryptoMd* md = sha256 ? c->EVP_sha256() : c->EVP_md5();
  if (!md) return {};
  // 64 bytes is the longest digest libcrypto writes (EVP_MAX_MD_SIZE).
  unsigned char out[64];
  unsigned int size = 0;
  if (c->EVP_Digest(data.data(), data.size(), out, &size, md, nullptr) != 1) return {};
  size_t expected = sha256 ? kSha256Size : kMd5Size;
  if (size != expected) return {};
  return Bytes(reinterpret_cast<const char*>(out), size);
}

}  // namespace

Bytes Sha256(const Bytes& data) { return Digest(data, true); }
Bytes Md5(const Bytes& data) { return Digest(data, false); }

Bytes Md5OfFile(const WideString& path, size_t maxBytes) {
  Bytes data;
  // Must return before hashing: the MD5 of empty data is a valid 16-byte digest.
  if (!Env::Current()->ReadFile(path, &data, maxBytes)) return {};
  return Md5(data);
}

// The size test matters because two failed digests are both empty and would compare equal.
bool DigestsMatch(const Bytes& a, const Bytes& b, size_t size) {
  return a.size() == size && b.size() == size && a == b;
}

}  // namespace orl
