// SHA-256 and MD5 through libcrypto (see crypto_loader.h). Raw digests: 32 and 16 bytes.
// Without libcrypto every digest is empty, and an empty digest never matches anything:
// compare digests only with DigestsMatch.
#pragma once

#include "platform/text_types.h"

namespace orl {

constexpr size_t kSha256Size = 32;
constexpr size_t kMd5Size = 16;

// The digest, or empty when libcrypto is missing.
Bytes Sha256(const Bytes& data);
Bytes Md5(const Bytes& data);
// The MD5 of the whole file; empty when the file cannot be read, is longer than
// maxBytes, or libcrypto is missing.
Bytes Md5OfFile(const WideString& path, size_t maxBytes = SIZE_MAX);

// True only when both digests have the given size and are equal.
bool DigestsMatch(const Bytes& a, const Bytes& b, size_t size);

}  // namespace orl
