// The short names of display manufacturers, by their three-letter PNP id.
//
// The table is generated at build time from the public PNP ID registry (Debian's
// hwdata "pnp.ids"), company names shortened by their legal suffixes, followed by a
// small supplement of ids that real monitors carry but the registry lacks
// (displays/pnp_supplement.txt). Read-only; safe for concurrent use.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orl {

struct PnpVendor {
  const char* id;    // three characters, normally upper-case letters
  const char* name;  // UTF-8
};

// The generated table, registry rows in registry order, then the supplement.
extern const PnpVendor kPnpVendors[];
extern const size_t kPnpVendorCount;

// The short name of the first row whose id equals the three letters exactly; false
// (and *name untouched) when none does or letters is not three characters long.
bool FindPnpVendor(const std::string& letters, std::string* name);

// The same search without a copy: the short name of that first row (static storage),
// or nullptr. A binary search of an index sorted once per process.
const char* FindPnpVendorName(std::string_view letters);

}  // namespace orl
