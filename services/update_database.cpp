#include "services/update_database.h"

#include "services/byte_reader.h"
#include "services/digests.h"
#include "services/rsa_pkcs1.h"

namespace orl {

const char kUpdateDatabaseTag[] = "TarnUpdateInfos:";

namespace {

constexpr size_t kTagSize = 16;

// The fewest bytes an entry can take: its size field, the type, version, visibility,
// three empty short texts, the download size, an empty changelog and twelve versions.
constexpr size_t kVersionSize = 4 * sizeof(uint16_t);
constexpr size_t kMinEntrySize = 4 + 4 + kVersionSize + 4 + 3 * 2 + 8 + 2 + 12 * kVersionSize;

bool ReadVersion(ByteReader* r, TVersion* v) {
  for (uint16_t& p : v->part)
    if (!r->U16(&p)) return false;
  return true;
}

bool ReadEntry(ByteReader* r, TTarnEntry* e) {
  uint32_t type;
  if (!r->U32(&type)) return false;
  e->type_ = TType(uint8_t(type & 0xFF));
  Bytes md5, changelog;
  if (!ReadVersion(r, &e->version) || !r->U32(&e->visibility) || !r->ShortText(&e->serialNos) ||
      !r->ShortText(&e->downloadUrl) || !r->ShortText(&md5) || !r->I64(&e->downloadSize) ||
      !r->ShortText(&changelog))
    return false;
  e->downloadMd5 = std::move(md5);
  // UTF-16 little-endian, length in bytes; an odd last byte is dropped.
  e->changelog.clear();
  for (size_t i = 0; i + 1 < changelog.size(); i += 2)
    e->changelog += char16_t(uint8_t(changelog[i]) | (uint8_t(changelog[i + 1]) << 8));
  TVersion* versions[] = {&e->minAverDrv,  &e->maxAverDrv,  &e->bestAverDrv,   &e->minAverSdk,
                          &e->maxAverSdk,  &e->bestAverSdk, &e->minAverFpga,   &e->maxAverFpga,
                          &e->bestAverFpga, &e->minNvidiaDrv, &e->maxNvidiaDrv, &e->bestNvidiaDrv};
  for (TVersion* v : versions)
    if (!ReadVersion(r, v)) return false;
  return true;
}

}  // namespace

bool VerifyUpdateDatabase(const Bytes& file, const std::string& updateKeyPem) {
  if (file.size() < kUpdateSignatureSize + kTagSize) return false;
  if (file.find(kUpdateDatabaseTag, 0, kTagSize) != kUpdateSignatureSize) return false;
  Bytes signature = file.substr(0, kUpdateSignatureSize);
  RsaRecovery recovered = RsaRecoverType1(updateKeyPem, signature);
  // Only a whole type 1 block vouches for the digest: with the padding unchecked, a key
  // with a small public exponent would let anyone make a block that ends in a digest.
  if (!recovered.wellFormed) return false;
  Bytes digest = Sha256(file.substr(kUpdateSignatureSize));
  return DigestsMatch(recovered.message, digest, kSha256Size);
}

bool ParseUpdateDatabase(const Bytes& file, TUpdateDatabase* out) {
  ByteReader header(file, kUpdateSignatureSize, file.size());
  Bytes tag;
  if (!header.Take(kTagSize, &tag) || tag != kUpdateDatabaseTag) return false;
  uint32_t firstOffset;
  Bytes unused, updaterMd5;
  int64_t unused64;
  uint16_t count;
  if (!header.U32(&firstOffset) || !header.ShortText(&unused) || !header.ShortText(&updaterMd5) ||
      !header.I64(&unused64) || !header.U16(&count))
    return false;

  if (firstOffset > file.size() - kUpdateSignatureSize) return false;
  size_t pos = kUpdateSignatureSize + firstOffset;
  // A count that the bytes after the first offset cannot hold is refused before
  // anything is reserved for it; such a file fails at its last entry anyway.
  if (count > (file.size() - pos) / kMinEntrySize) return false;
  TUpdateDatabase db;
  db.updaterMd5 = std::move(updaterMd5);
  db.entries.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    ByteReader sizeField(file, pos, file.size());
    int32_t size;
    // A size of 0 or less would never advance; a size past the file cannot be an entry.
    if (!sizeField.I32(&size) || size <= 0 || size_t(size) > file.size() - pos) return false;
    ByteReader entry(file, pos + 4, pos + size_t(size));
    TTarnEntry e;
    if (!ReadEntry(&entry, &e)) return false;
    db.entries.push_back(std::move(e));
    pos += size_t(size);
  }
  *out = std::move(db);
  return true;
}

}  // namespace orl
