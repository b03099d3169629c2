#include "displays/pnp_vendors.h"

#include <cstring>

namespace orl {

bool FindPnpVendor(const std::string& letters, std::string* name) {
  if (letters.size() != 3) return false;
  // A linear scan keeps the rule that the first row wins; the table has a few
  // thousand rows and a name is needed once per detected monitor.
  for (size_t i = 0; i < kPnpVendorCount; ++i) {
    if (std::memcmp(kPnpVendors[i].id, letters.data(), 3) == 0 && kPnpVendors[i].id[3] == 0) {
      *name = kPnpVendors[i].name;
      return true;
    }
  }
  return false;
}

}  // namespace orl
