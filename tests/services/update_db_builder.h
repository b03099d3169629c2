// Builds update databases for the tests, field by field, so that a test can damage any
// part of one.
#pragma once

#include <string>
#include <vector>

#include "services/update_database.h"
#include "tests/services/service_test_support.h"

namespace orl::testing {

struct DbEntry {
  uint8_t type = 0;  // 0 appliance software, 1..4 drivers
  TVersion version{{1, 2, 3, 4}};
  uint32_t visibility = 500;
  std::string serials;
  std::string url = "http://example.invalid/tarnUpdate.7z";
  std::string md5 = std::string(16, 'm');
  std::u16string changelog;
};

// One entry in its file form: the size field (the real size unless sizeOverride is
// given), then the fields.
std::string EntryBytes(const DbEntry& e, const int32_t* sizeOverride = nullptr);

struct DbLayout {
  std::string updaterMd5 = std::string(16, 'u');
  std::string tag = "TarnUpdateInfos:";
  int entryCount = -1;         // -1: the number of entries given
  uint32_t gapBeforeEntries = 0;  // bytes of padding between the header and the entries
};

// Everything from offset 256 on: tag, header, entries (already in file form).
std::string DbBody(const std::vector<std::string>& entries, const DbLayout& layout = {});
std::string DbBody(const std::vector<DbEntry>& entries, const DbLayout& layout = {});

// The whole file: the signature of the body's SHA-256 made with keys by the openssl
// command line, then the body. Without the tools the signature is 256 zero bytes.
std::string SignedDb(const std::string& body, const TestKeys* keys);

}  // namespace orl::testing
