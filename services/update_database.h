// The signed update database "TarnUpdateDB.dat": verification and parsing.
//
// Layout (little-endian): a 256-byte signature over the SHA-256 of everything from offset
// 256 on; at 256 the tag "TarnUpdateInfos:"; at 272 the offset of the first entry counted
// from 256; a short text (unused); the updater's expected MD5 as a short text; a 64-bit
// number (unused); the 16-bit entry count; then, at 256 + first-entry offset, the entries,
// each starting with its own size in bytes.
#pragma once

#include <vector>

#include "platform/text_types.h"

namespace orl {

struct TVersion {
  uint16_t part[4] = {0, 0, 0, 0};
  bool operator==(const TVersion&) const = default;
};

// What an entry describes. Only the first byte of the field is read, so other values
// occur; they are none of the named ones.
enum class TType : uint8_t { tTarn = 0, tAverDriver = 1, tAverSdk = 2, tAverFpga = 3, tNvidiaDriver = 4 };

struct TTarnEntry {
  TType type_ = TType::tTarn;
  TVersion version;
  uint32_t visibility = 0;
  AnsiString serialNos;
  AnsiString downloadUrl;
  int64_t downloadSize = 0;
  Bytes downloadMd5;
  WideString changelog;
  TVersion minAverDrv, maxAverDrv, bestAverDrv;
  TVersion minAverSdk, maxAverSdk, bestAverSdk;
  TVersion minAverFpga, maxAverFpga, bestAverFpga;
  TVersion minNvidiaDrv, maxNvidiaDrv, bestNvidiaDrv;
};

struct TUpdateDatabase {
  Bytes updaterMd5;  // the expected raw MD5 of "TarnUpdate.exe" (as stored, any length)
  std::vector<TTarnEntry> entries;
};

constexpr size_t kUpdateSignatureSize = 256;
extern const char kUpdateDatabaseTag[];  // "TarnUpdateInfos:"

// True when the file is signed by the update key: the public-key recovery of its first
// 256 bytes is a well-formed type 1 block (rsa_pkcs1.h) whose message is the 32-byte
// SHA-256 of the bytes from offset 256 to the end, and the first occurrence of the tag
// starts at offset 256. False without libcrypto.
bool VerifyUpdateDatabase(const Bytes& file, const std::string& updateKeyPem);

// Parses header and entries into *out. Every read is bounded by the file and every
// field of an entry by the entry's own size; an entry size of 0 or less, an entry or
// text running past its end, fewer entries than the count, or a missing tag give false
// and leave *out unchanged.
bool ParseUpdateDatabase(const Bytes& file, TUpdateDatabase* out);

}  // namespace orl
