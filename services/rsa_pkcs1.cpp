/*
 * Signs by padding the message to the key's size and applying the raw private-key operation, and
 * recovers it with the public key by locating the padding again. libcrypto is told not to pad, so
 * the block layout is built and checked here. Each operation parses its PEM key afresh and frees
 * it before returning; no key is kept between calls.
 */
#include "services/rsa_pkcs1.h"

#include <climits>

#include "services/crypto_loader.h"

namespace orl {

namespace {

// Never asks for a pass phrase: an encrypted key simply does not parse (libcrypto's own
// default would prompt on the console).
int NoPassphrase(char*, int, int, void*) { return 0; }

using Reader = CryptoRsa* (*)(CryptoBio*, CryptoRsa**, CryptoFunctions::PasswordCallback, void*);

// The caller owns the key returned and frees it through Release. The BIO reads pem's memory in
// place, so pem must outlive it; the INT_MAX test is there because the BIO takes its length as an
// int.
CryptoRsa* ReadKey(const CryptoFunctions* c, const std::string& pem, Reader reader) {
  if (pem.empty() || pem.size() > INT_MAX) return nullptr;
  CryptoBio* bio = c->BIO_new_mem_buf(pem.data(), int(pem.size()));
  if (!bio) return nullptr;
  CryptoRsa* rsa = reader(bio, nullptr, &NoPassphrase, nullptr);
  c->BIO_free(bio);
  return rsa;
}

// Each form is tried with a BIO of its own, since the first attempt has already consumed the text.
// When both fail the error queue is cleared here, which is why callers may return on null without
// calling Release.
CryptoRsa* ReadPublicKey(const CryptoFunctions* c, const std::string& pem) {
  CryptoRsa* rsa = ReadKey(c, pem, c->PEM_read_bio_RSAPublicKey);
  if (!rsa) rsa = ReadKey(c, pem, c->PEM_read_bio_RSA_PUBKEY);
  if (!rsa && c->ERR_clear_error) c->ERR_clear_error();
  return rsa;
}

// Frees the key and clears the thread's libcrypto error queue.
void Release(const CryptoFunctions* c, CryptoRsa* rsa) {
  if (rsa) c->RSA_free(rsa);
  if (c->ERR_clear_error) c->ERR_clear_error();
}

}  // namespace

Bytes RsaSignType1(const std::string& privateKeyPem, const Bytes& message) {
  const CryptoFunctions* c = Crypto();
  if (!c) return {};
  CryptoRsa* rsa = ReadKey(c, privateKeyPem, c->PEM_read_bio_RSAPrivateKey);
  if (!rsa) {
    Release(c, nullptr);
    return {};
  }
  Bytes result;
  int size = c->RSA_size(rsa);
  // The 11 bytes are 00 01, eight FF and the separating 00, so a 256-byte key takes at most 245
  // message bytes. Testing size first keeps the subtraction from wrapping.
  if (size > 11 && message.size() <= size_t(size) - 11) {
    Bytes block(size_t(size), char(0xFF));
    block[0] = 0x00;
    block[1] = 0x01;
    // For a 100-byte message and a 256-byte key this is 155: FF fills offsets 2 to 154 and the
    // message starts at 156.
    size_t separator = size_t(size) - message.size() - 1;
    block[separator] = 0x00;
    block.replace(separator + 1, message.size(), message);
    Bytes out(size_t(size), '\0');
    int n = c->RSA_private_encrypt(size, reinterpret_cast<const unsigned char*>(block.data()),
                                   reinterpret_cast<unsigned char*>(out.data()), rsa, kRsaNoPadding);
    if (n == size) result = std::move(out);
  }
  Release(c, rsa);
  return result;
}

RsaRecovery RsaRecoverType1(const std::string& publicKeyPem, const Bytes& block) {
  RsaRecovery r;
  const CryptoFunctions* c = Crypto();
  if (!c) return r;
  CryptoRsa* rsa = ReadPublicKey(c, publicKeyPem);
  if (!rsa) return r;
  int size = c->RSA_size(rsa);
  if (size > 11 && block.size() == size_t(size)) {
    Bytes out(size_t(size), '\0');
    int n = c->RSA_public_decrypt(size, reinterpret_cast<const unsigned char*>(block.data()),
                                  reinterpret_cast<unsigned char*>(out.data()), rsa, kRsaNoPadding);
    if (n == size) {
      // Offset 10, after two header bytes and eight FF, is the earliest place a separator may
      // stand.
      size_t nul = out.find('\0', 10);
      if (nul != Bytes::npos) {
        // Filled even when the padding turns out wrong, so callers must check wellFormed before
        // they use the message.
        r.message = out.substr(nul + 1);
        size_t ffs = 0;
        while (2 + ffs < out.size() && uint8_t(out[2 + ffs]) == 0xFF) ++ffs;
        // The last condition demands that the FF run ends exactly at the separator; any other byte
        // between them makes the block malformed.
        r.wellFormed = out[0] == 0x00 && out[1] == 0x01 && ffs >= 8 && 2 + ffs == nul;
      }
    }
  }
  Release(c, rsa);
  return r;
}

size_t RsaPublicKeySize(const std::string& publicKeyPem) {
  const CryptoFunctions* c = Crypto();
  if (!c) return 0;
  CryptoRsa* rsa = ReadPublicKey(c, publicKeyPem);
  if (!rsa) return 0;
  int size = c->RSA_size(rsa);
  Release(c, rsa);
  return size > 0 ? size_t(size) : 0;
}

}  // namespace orl
