/*
 * Builds a whole zip archive in memory. Each entry is written as a local header, name and payload,
 * while a Written record keeps its sizes, checksum and offset. The central directory is then
 * written from those records, followed by the end record that points back to it. The result
 * reaches the caller's buffer only when all of it succeeded.
 */
#include "services/zip_writer.h"

#include <zlib.h>

#include <climits>

namespace orl {

namespace {

// Zip numbers are little-endian: 0x0102 is written as 02 01. Bits above the low 16 are dropped.
void Put16(Bytes* b, uint32_t v) {
  b->push_back(char(v & 0xFF));
  b->push_back(char((v >> 8) & 0xFF));
}
void Put32(Bytes* b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// Raw deflate (no zlib header), as zip method 8 wants it.
bool Deflate(const Bytes& in, Bytes* out) {
  z_stream z{};
  // The negative window size is what makes zlib leave out its header and checksum.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  // deflateBound gives room for the worst case, so a single call with Z_FINISH can complete the
  // stream.
  out->resize(deflateBound(&z, uLong(in.size())));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = uInt(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out->data());
  z.avail_out = uInt(out->size());
  int rc = deflate(&z, Z_FINISH);
  size_t written = out->size() - z.avail_out;
  deflateEnd(&z);
  if (rc != Z_STREAM_END) return false;
  out->resize(written);
  return true;
}

struct Written {
  uint32_t crc, compressedSize, size, offset;
  uint16_t method;
};

// The fields a local header and a central directory entry share, from "version needed"
// to the extra field's length.
void PutEntryFields(Bytes* zip, const Written& w, uint16_t dosTime, uint16_t dosDate, const std::string& name) {
  Put16(zip, 20);  // version needed: 2.0 (deflate)
  Put16(zip, 0);   // flags
  Put16(zip, w.method);
  Put16(zip, dosTime);
  Put16(zip, dosDate);
  Put32(zip, w.crc);
  Put32(zip, w.compressedSize);
  Put32(zip, w.size);
  Put16(zip, uint32_t(name.size()));
  Put16(zip, 0);  // extra field length
}

}  // namespace

bool BuildZipArchive(const std::vector<ZipEntry>& entries, const Env::LocalTime& t, Bytes* out) {
  out->clear();
  // The end record holds the entry count in 16 bits.
  if (entries.size() > 0xFFFF) return false;
  // The DOS date stores the year in 7 bits counted from 1980, which ends at 2107.
  int year = t.year < 1980 ? 1980 : (t.year > 2107 ? 2107 : t.year);
  // For 2024-03-07 this is 44 * 512 + 3 * 32 + 7 = 22631.
  uint16_t dosDate = uint16_t(((year - 1980) << 9) | (t.month << 5) | t.day);
  // Seconds are kept in steps of two, so 59 is stored as 29.
  uint16_t dosTime = uint16_t((t.hour << 11) | (t.minute << 5) | (t.second / 2));

  Bytes zip;
  std::vector<Written> written;
  for (const ZipEntry& e : entries) {
    // Both sizes and every offset must fit 32 bits; deflate takes the size as uInt.
    if (e.name.size() > 0xFFFF || e.data.size() >= UINT32_MAX || zip.size() >= UINT32_MAX) return false;
    Written w{};
    // The checksum covers the original data, whether or not the payload ends up compressed.
    w.crc = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(e.data.data()), uInt(e.data.size())));
    w.size = uint32_t(e.data.size());
    // Taken before the header is appended, as the directory must point at the local header's first
    // byte.
    w.offset = uint32_t(zip.size());
    Bytes deflated;
    if (!Deflate(e.data, &deflated)) return false;
    const Bytes* payload = &e.data;
    w.method = 0;
    // Data that does not shrink is stored as it is with method 0; an empty file, for instance,
    // deflates to 2 bytes and so stays stored.
    if (deflated.size() < e.data.size()) {
      payload = &deflated;
      w.method = 8;
    }
    w.compressedSize = uint32_t(payload->size());
    Put32(&zip, 0x04034b50);
    PutEntryFields(&zip, w, dosTime, dosDate, e.name);
    zip += e.name;
    zip += *payload;
    written.push_back(w);
  }
  // The check in the loop ran before each entry was added, so the size after the last one is
  // tested here.
  if (zip.size() >= UINT32_MAX) return false;
  uint32_t directoryOffset = uint32_t(zip.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const Written& w = written[i];
    Put32(&zip, 0x02014b50);
    Put16(&zip, 20);  // made by: 2.0, MS-DOS attributes
    PutEntryFields(&zip, w, dosTime, dosDate, entries[i].name);
    Put16(&zip, 0);  // comment
    Put16(&zip, 0);  // disk number
    Put16(&zip, 0);  // internal attributes
    Put32(&zip, 0);  // external attributes
    Put32(&zip, w.offset);
    zip += entries[i].name;
  }
  if (zip.size() >= UINT32_MAX) return false;
  uint32_t directorySize = uint32_t(zip.size()) - directoryOffset;
  Put32(&zip, 0x06054b50);
  Put16(&zip, 0);
  Put16(&zip, 0);
  // The count appears twice, for this disk and for the whole archive, which are the same in a
  // single-part archive.
  Put16(&zip, uint32_t(entries.size()));
  Put16(&zip, uint32_t(entries.size()));
  Put32(&zip, directorySize);
  Put32(&zip, directoryOffset);
  Put16(&zip, 0);  // comment length
  *out = std::move(zip);
  return true;
}

}  // namespace orl
