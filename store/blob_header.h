// The 16-byte header of a settings blob: "ocfg", format version 1 (unsigned 32-bit),
// the revision (signed 64-bit), all little-endian; the root's tree record follows.
#pragma once

#include <cstdint>

#include "platform/text_types.h"

namespace orl {

inline constexpr size_t kBlobHeaderSize = 16;

// True when data is at least 16 bytes long and starts with "ocfg" 01 00 00 00.
bool IsSettingsBlob(const Bytes& data);
// The revision field of a settings blob; 0 when data is not one.
int64_t BlobRevision(const Bytes& data);
// Appends the header for revision to *out.
void AppendBlobHeader(int64_t revision, Bytes* out);

}  // namespace orl
