#include "displays/pnp_vendors.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace orl {

namespace {

// Three bytes as one number, in the order that sorts as the letters do.
uint32_t Key(const char* id) {
  return static_cast<uint32_t>(static_cast<unsigned char>(id[0])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(id[1])) << 8 | static_cast<unsigned char>(id[2]);
}

struct IndexRow {
  uint32_t key;
  uint32_t row;  // position in kPnpVendors
  bool operator<(const IndexRow& o) const { return key != o.key ? key < o.key : row < o.row; }
};

// The rows whose id is exactly three characters, sorted by id and, for an id that the
// table holds twice, by row, so that the first match of a search is the first row.
// Built on first use; the table is read-only, so the index never changes after that.
const std::vector<IndexRow>& Index() {
  static const std::vector<IndexRow> index = [] {
    std::vector<IndexRow> rows;
    rows.reserve(kPnpVendorCount);
    for (size_t i = 0; i < kPnpVendorCount; ++i) {
      const char* id = kPnpVendors[i].id;
      if (id[0] && id[1] && id[2] && !id[3]) rows.push_back({Key(id), static_cast<uint32_t>(i)});
    }
    std::sort(rows.begin(), rows.end());
    return rows;
  }();
  return index;
}

}  // namespace

const char* FindPnpVendorName(std::string_view letters) {
  if (letters.size() != 3) return nullptr;
  const std::vector<IndexRow>& index = Index();
  const IndexRow probe{Key(letters.data()), 0};
  auto it = std::lower_bound(index.begin(), index.end(), probe);
  if (it == index.end() || it->key != probe.key) return nullptr;
  return kPnpVendors[it->row].name;
}

bool FindPnpVendor(const std::string& letters, std::string* name) {
  const char* found = FindPnpVendorName(letters);
  if (!found) return false;
  *name = found;
  return true;
}

}  // namespace orl
