// Arbitrary bytes as the update database: the reader must refuse or parse them within
// the bounds of the input, never read outside it or loop.
#include <cstddef>
#include <cstdint>

#include "services/update_database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orl::Bytes file(reinterpret_cast<const char*>(data), size);
  orl::TUpdateDatabase db;
  if (orl::ParseUpdateDatabase(file, &db)) {
    // Whatever was parsed came from the input.
    size_t total = 0;
    for (const orl::TTarnEntry& e : db.entries) total += e.serialNos.size() + e.downloadUrl.size();
    if (total > size) __builtin_trap();
  }
  return 0;
}
