// RSA with PKCS#1 v1.5 block type 1, as the maker signs assistance records, the update
// database and the archive password: the message is padded by us and then raised with the
// private key without further padding; recovery raises with the public key and removes
// the padding again. No digest is applied to the message.
//
// Keys are PEM texts in memory: private keys in PKCS#1 or PKCS#8 form (unencrypted),
// public keys in PKCS#1 ("RSA PUBLIC KEY") or SubjectPublicKeyInfo ("PUBLIC KEY") form.
// Without libcrypto (see crypto_loader.h), with a key that does not parse, or with an
// input of the wrong size every operation gives an empty result.
#pragma once

#include "platform/text_types.h"

namespace orl {

// The signature of message with the private key: the key's size in bytes (256 for a
// 2048-bit key). Empty when the message is longer than the key's size - 11 bytes or the
// operation fails.
Bytes RsaSignType1(const std::string& privateKeyPem, const Bytes& message);

struct RsaRecovery {
  // The recovered message: the public-key result with everything up to and including the
  // first NUL byte from the 11th byte on removed. Empty when the operation failed or no
  // such NUL byte exists.
  Bytes message;
  // Whether the public-key result was a well-formed type 1 block: 00 01, at least eight
  // FF bytes, 00, then the message.
  bool wellFormed = false;
};

// Reverses RsaSignType1. The block must be exactly the key's size.
RsaRecovery RsaRecoverType1(const std::string& publicKeyPem, const Bytes& block);

// The size in bytes of the public key's modulus, or 0 when the key does not parse.
size_t RsaPublicKeySize(const std::string& publicKeyPem);

}  // namespace orl
