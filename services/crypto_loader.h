// libcrypto, loaded at first use.
//
// The library is looked for below the host executable's folder, in "OpenSSL" and then in
// "..\OpenSSL" (Windows: "libcrypto64.dll"; POSIX: "libcrypto.so.3", and after those two
// places the system's own). A file in the first two places is taken only when it and the
// folders up to the host's folder (or its parent) are protected from other users
// (Env::IsInstallationFile). Only the few functions the services need are bound, through
// declarations of our own; no OpenSSL header is used. When the library or any of the
// functions is missing, Crypto() gives null and every cryptographic step of the services
// gives an empty result.
#pragma once

#include <cstddef>

namespace orl {

// Opaque libcrypto types.
struct CryptoBio;
struct CryptoRsa;
struct CryptoMd;

// The bound functions (C calling convention of the platform).
struct CryptoFunctions {
  using PasswordCallback = int (*)(char* buf, int size, int rwflag, void* userdata);

  CryptoBio* (*BIO_new_mem_buf)(const void* buf, int len);
  int (*BIO_free)(CryptoBio* bio);
  CryptoRsa* (*PEM_read_bio_RSAPublicKey)(CryptoBio* bio, CryptoRsa** out, PasswordCallback cb, void* u);
  CryptoRsa* (*PEM_read_bio_RSA_PUBKEY)(CryptoBio* bio, CryptoRsa** out, PasswordCallback cb, void* u);
  CryptoRsa* (*PEM_read_bio_RSAPrivateKey)(CryptoBio* bio, CryptoRsa** out, PasswordCallback cb, void* u);
  int (*RSA_size)(const CryptoRsa* rsa);
  int (*RSA_private_encrypt)(int flen, const unsigned char* from, unsigned char* to, CryptoRsa* rsa, int padding);
  int (*RSA_public_decrypt)(int flen, const unsigned char* from, unsigned char* to, CryptoRsa* rsa, int padding);
  void (*RSA_free)(CryptoRsa* rsa);
  const CryptoMd* (*EVP_sha256)();
  const CryptoMd* (*EVP_md5)();
  int (*EVP_Digest)(const void* data, size_t count, unsigned char* md, unsigned int* size, const CryptoMd* type,
                    void* engine);
  void (*ERR_clear_error)();  // optional: null when the library lacks it
};

// RSA_NO_PADDING of libcrypto: the raw RSA operation.
constexpr int kRsaNoPadding = 3;

// The bound functions, loading the library on the first call; null when it cannot be
// loaded. Safe for concurrent use; the table lives until the process ends.
const CryptoFunctions* Crypto();

// Forgets the loaded library so that the next Crypto() call looks again through the
// current Env. Tests only; no other thread may be using the table.
void ResetCryptoForTesting();

}  // namespace orl
