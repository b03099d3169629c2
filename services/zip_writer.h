// A zip archive built in memory (PKWARE APPNOTE: local headers, central directory, end
// record; no zip64), used for the support mail's attachments. Each file is deflated with
// zlib, or stored when deflating would not make it smaller.
#pragma once

#include <vector>

#include "platform/env.h"

namespace orl {

struct ZipEntry {
  std::string name;  // 8-bit name inside the archive, without folders
  Bytes data;
};

// Builds the archive into *out. The entries get the given local time as their modification
// time (DOS date and time; years before 1980 count as 1980). False, with *out empty, when
// an entry or the archive is too large for a zip archive without zip64 or deflate fails.
bool BuildZipArchive(const std::vector<ZipEntry>& entries, const Env::LocalTime& time, Bytes* out);

}  // namespace orl
