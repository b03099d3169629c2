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

}  // namespace orl
