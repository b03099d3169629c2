// SHA-256 of a byte string, computed here without any outside library, for the few
// places that must hash without libcrypto (the projector session request).
#pragma once

#include <string>

namespace orl {

// The 32-byte digest of data.
std::string Sha256Digest(const std::string& data);
// The digest as 64 lower-case hexadecimal digits.
std::string Sha256Hex(const std::string& data);

}  // namespace orl
