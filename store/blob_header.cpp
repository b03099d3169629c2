// Settings blob headers.
#include "store/blob_header.h"

#include <cstring>

namespace orl {

namespace {
// Writes and recognises the fixed prefix of a settings blob; one constant serves both directions,
// so a header appended here passes the check that guards reading the revision.
constexpr char kMagicAndVersion[8] = {'o', 'c', 'f', 'g', 1, 0, 0, 0};
}

bool IsSettingsBlob(const Bytes& data) {
  return data.size() >= kBlobHeaderSize && std::memcmp(data.data(), kMagicAndVersion, 8) == 0;
}

int64_t BlobRevision(const Bytes& data) {
  if (!IsSettingsBlob(data)) return 0;
  uint64_t r = 0;
  // Runs from byte 15 down to byte 8, so bytes 02 01 followed by six zeros give 0x0102, which is
  // 258.
  for (int i = 7; i >= 0; --i) r = (r << 8) | static_cast<uint8_t>(data[8 + i]);
  return static_cast<int64_t>(r);
}

void AppendBlobHeader(int64_t revision, Bytes* out) {
  out->append(kMagicAndVersion, 8);
  uint64_t r = static_cast<uint64_t>(revision);
  for (int i = 0; i < 8; ++i) out->push_back(static_cast<char>((r >> (8 * i)) & 0xFF));
}

}  // namespace orl
