// HTTP Digest authentication (RFC 7616, MD5, qop "auth" or none) for the WinHTTP form
// posts, used when the system's own WinHTTP does not answer a Digest challenge (Wine's
// does not).
#pragma once

#include <string>

namespace orl {

// The value of an Authorization header answering challenge (a WWW-Authenticate value
// starting with "Digest") for method and uri. Empty when the challenge cannot be
// answered (another algorithm, no nonce, no MD5 provider).
std::string DigestAuthorization(const std::string& challenge, const std::string& method, const std::string& uri,
                                const std::string& user, const std::string& password, const std::string& cnonce);

}  // namespace orl
