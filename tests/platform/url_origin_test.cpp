// The origin test that decides which redirects a download follows.
#include <gtest/gtest.h>

#include "platform/url_origin.h"

namespace orl {
namespace {

// Runs SameOrigin and ResolveUrl over tables of literal URLs, with no network and no fixture. The
// first table holds pairs with the expected verdict, the second holds references that are resolved
// against one shared base. A URL that cannot be used is an answer here, not a crash: a bad port
// gives "not the same origin", and a bad base gives an empty string.
TEST(SameOrigin, SchemeHostAndPortMustAllAgree) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"http://host/a", "http://host/b?x#y", true},
      {"http://host/", "HTTP://HOST:80/other", true},     // case and the default port
      {"https://host/", "https://host:443", true},
      {"http://user:pw@host:8080/", "http://host:8080/x", true},
      {"http://[::1]:81/", "http://[::1]:81/x", true},
      {"http://host/", "https://host/", false},            // scheme
      {"http://host/", "http://host:81/", false},          // port
      {"http://host/", "http://other/", false},            // host
      {"http://host/", "http://host.evil/", false},
      {"http://host/", "http://evil/@host/", false},       // user information only before the host
      {"http://host/", "ftp://host/", false},
      {"http://host/", "/relative", false},
      {"http://host/", "http://host:99999/", false},
      {"http://host/", "http://host:8x/", false},
      {"http://host/", "http:///x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameOrigin(c.a, c.b), c.same) << c.a << " " << c.b;
    // The swapped call puts the malformed or relative URL first as well, so a parse failure on
    // either side has to give false.
    EXPECT_EQ(SameOrigin(c.b, c.a), c.same) << c.b << " " << c.a;
  }
}

// A redirect's Location, resolved as browsers do (the examples of RFC 3986, 5.4).
TEST(ResolveUrl, ReferencesResolveAgainstTheBase) {
  // The base ends in a parameter and a query so that the rows can differ: "g" replaces "d;p?q",
  // "?y" replaces just the query, and "#s" keeps both.
  const std::string base = "http://a/b/c/d;p?q";
  struct Case {
    const char* reference;
    const char* resolved;
  } cases[] = {
      {"g", "http://a/b/c/g"},          {"./g", "http://a/b/c/g"},     {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},             {"//g", "http://g"},           {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},      {"#s", "http://a/b/c/d;p?q#s"}, {"", "http://a/b/c/d;p?q"},
      {".", "http://a/b/c/"},           {"..", "http://a/b/"},         {"../g", "http://a/b/g"},
      {"../../../g", "http://a/g"},     {"/./g", "http://a/g"},        {"g;x=1/../y", "http://a/b/c/y"},
      {"https://x:8/y", "https://x:8/y"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveUrl(base, c.reference), c.resolved) << c.reference;
  EXPECT_EQ(ResolveUrl("http://h:81", "x.7z"), "http://h:81/x.7z");
  EXPECT_EQ(ResolveUrl("not a url", "/x"), "");
}

}  // namespace
}  // namespace orl
