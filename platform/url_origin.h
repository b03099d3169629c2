// The origin of a URL (scheme, host and port), which decides the redirects the HTTP
// client follows: only those that stay with the service the request was made to.
#pragma once

#include <string>

namespace orl {

// Whether both texts are absolute http or https URLs with the same scheme, host and
// port (the default port of the scheme when none is given; scheme and host compared
// without regard to case, user information ignored). False when either is not such a
// URL.
bool SameOrigin(const std::string& a, const std::string& b);

// A reference (a redirect's Location: absolute, "//host/...", "/path", "name", "?query")
// resolved against the absolute URL base, with "." and ".." segments removed (RFC 3986,
// section 5.2). Empty when base has no "scheme://".
std::string ResolveUrl(const std::string& base, const std::string& reference);

}  // namespace orl
