/*
 * Computes MD5 and base64 text and takes apart multipart bodies and zip archives, working on whole
 * strings in memory. The hash and base64 functions cannot fail, while the two parsers return false
 * on malformed input and may leave the items read before the error in their output vector. Zip
 * reading shares the little-endian readers with MD5 and uses zlib for inflating and for the
 * CRC-32.
 */
#include "tests/fakes/webservice_codec.h"

#include <zlib.h>

#include <cctype>
#include <cstdint>
#include <cstring>

namespace orl::fakes {

namespace {

// c must be 1 to 31, since a shift by 32 is undefined; the shift table in Md5Hex stays within 4 to
// 23.
uint32_t Rotl(uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

// The caller must make sure that p + 4 bytes exist. The uint8_t casts stop bytes above 0x7F from
// being sign-extended into the higher ones. Bytes 78 56 34 12 give 0x12345678.
uint32_t Le32(const std::string& s, size_t p) {
  return uint32_t(uint8_t(s[p])) | uint32_t(uint8_t(s[p + 1])) << 8 | uint32_t(uint8_t(s[p + 2])) << 16 |
         uint32_t(uint8_t(s[p + 3])) << 24;
}
uint16_t Le16(const std::string& s, size_t p) { return uint16_t(uint8_t(s[p]) | uint8_t(s[p + 1]) << 8); }

}  // namespace

std::string Md5Hex(const std::string& data) {
  static const int shifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
  static const uint32_t k[64] = {
      0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
      0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
      0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
      0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
      0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
      0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
      0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
      0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
  std::string m = data;
  // Taken from the unpadded data, because the padding must not count towards the length.
  uint64_t bits = uint64_t(data.size()) * 8;
  // One 0x80 byte, then zeros up to 56 modulo 64, which leaves room for the 8 length bytes. 3
  // bytes of data fill one block of 64; 56 bytes no longer fit and take two, 128 in all.
  m += char(0x80);
  while (m.size() % 64 != 56) m += '\0';
  // The length goes in low byte first: 3 bytes are 24 bits, stored as 0x18 and seven zeros.
  for (int i = 0; i < 8; ++i) m += char((bits >> (8 * i)) & 0xFF);
  uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  for (size_t off = 0; off < m.size(); off += 64) {
    uint32_t w[16];
    for (int i = 0; i < 16; ++i) w[i] = Le32(m, off + 4 * size_t(i));
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
    for (int i = 0; i < 64; ++i) {
      uint32_t f;
      int g;
      // Each group of 16 steps has its own mixing function and visits the 16 words in another
      // order: step 16 takes word 1, step 17 word 6, step 32 word 5.
      if (i < 16) {
        f = (b & c) | (~b & d);
        g = i;
      } else if (i < 32) {
        f = (d & b) | (~d & c);
        g = (5 * i + 1) % 16;
      } else if (i < 48) {
        f = b ^ c ^ d;
        g = (3 * i + 5) % 16;
      } else {
        f = c ^ (b | ~d);
        g = (7 * i) % 16;
      }
      // The old d is saved because d is overwritten before a receives it. The new b needs the old
      // a, so a is assigned last.
      uint32_t t = d;
      d = c;
      c = b;
      b = b + Rotl(a + f + k[i] + w[g], shifts[i]);
      a = t;
    }
    // Adding to the running state, modulo 2^32, carries each block's result into the next.
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
  }
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (uint32_t v : h)
    for (int i = 0; i < 4; ++i) {
      // Low byte first, so a state word 0x67452301 prints as "01234567".
      uint8_t byte = uint8_t(v >> (8 * i));
      out += hex[byte >> 4];
      out += hex[byte & 15];
    }
  return out;
}

std::string Base64(const std::string& data) {
  static const char a[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < data.size(); i += 3) {
    // Three bytes form a 24-bit number that is cut into four 6-bit indexes. Missing bytes count as
    // zero and their characters become '=': "a" gives "YQ==".
    uint32_t n = uint32_t(uint8_t(data[i])) << 16;
    if (i + 1 < data.size()) n |= uint32_t(uint8_t(data[i + 1])) << 8;
    if (i + 2 < data.size()) n |= uint8_t(data[i + 2]);
    out += a[n >> 18];
    out += a[(n >> 12) & 63];
    out += i + 1 < data.size() ? a[(n >> 6) & 63] : '=';
    out += i + 2 < data.size() ? a[n & 63] : '=';
  }
  return out;
}

namespace {

// The value of a parameter (name="value" or name=value) in a header value.
std::string Parameter(const std::string& header, const std::string& name) {
  size_t p = 0;
  while ((p = header.find(name + "=", p)) != std::string::npos) {
    // Rejects a match inside a longer name: looking for "name" must not stop at filename="a.zip".
    // The search then goes on behind the match.
    bool atStart = p == 0 || header[p - 1] == ' ' || header[p - 1] == ';';
    p += name.size() + 1;
    if (!atStart) continue;
    if (p < header.size() && header[p] == '"') {
      size_t e = header.find('"', p + 1);
      // A missing closing quote yields an empty value, the same as an absent parameter.
      return e == std::string::npos ? std::string() : header.substr(p + 1, e - p - 1);
    }
    size_t e = header.find(';', p);
    return header.substr(p, e == std::string::npos ? std::string::npos : e - p);
  }
  return {};
}

}  // namespace

bool ParseMultipart(const std::string& contentType, const std::string& body, std::vector<FormPart>* parts) {
  parts->clear();
  if (contentType.rfind("multipart/form-data", 0) != 0) return false;
  std::string boundary = Parameter(contentType, "boundary");
  if (boundary.empty()) return false;
  std::string delimiter = "--" + boundary;
  // Text before the first delimiter is skipped.
  size_t p = body.find(delimiter);
  if (p == std::string::npos) return false;
  for (;;) {
    p += delimiter.size();
    // p may equal the body's length here; compare then sees an empty string and the next test
    // returns false.
    if (body.compare(p, 2, "--") == 0) return true;  // the closing delimiter
    if (body.compare(p, 2, "\r\n") != 0) return false;
    p += 2;
    size_t headersEnd = body.find("\r\n\r\n", p);
    if (headersEnd == std::string::npos) return false;
    FormPart part;
    // The extra 2 keeps the CRLF of the last header line, so the search for a line end below
    // succeeds for every line.
    std::string headers = body.substr(p, headersEnd - p + 2);
    for (size_t lineStart = 0; lineStart < headers.size();) {
      size_t lineEnd = headers.find("\r\n", lineStart);
      std::string line = headers.substr(lineStart, lineEnd - lineStart);
      lineStart = lineEnd + 2;
      size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string name = line.substr(0, colon), value = line.substr(colon + 1);
      for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
      while (!value.empty() && value[0] == ' ') value.erase(0, 1);
      if (name == "content-disposition") {
        part.name = Parameter(value, "name");
        part.fileName = Parameter(value, "filename");
      } else if (name == "content-type") {
        part.contentType = value;
      }
    }
    size_t dataStart = headersEnd + 4;
    // The CRLF before a delimiter belongs to the delimiter, not to the data. Data that itself ends
    // in a line break therefore keeps it.
    size_t next = body.find("\r\n" + delimiter, dataStart);
    if (next == std::string::npos) return false;
    part.data = body.substr(dataStart, next - dataStart);
    parts->push_back(std::move(part));
    // Steps over that CRLF to the dashes, where the top of the loop expects p.
    p = next + 2;
  }
}

bool ReadZip(const std::string& z, std::vector<ZipFile>* files) {
  files->clear();
  if (z.size() < 22) return false;
  // Searched from the back, since the end record follows the members and their bytes could contain
  // the same signature. The explicit length 4 fixes how many bytes are compared.
  size_t eocd = z.rfind(std::string("PK\x05\x06", 4));
  if (eocd == std::string::npos || eocd + 22 > z.size()) return false;
  uint16_t count = Le16(z, eocd + 10);
  size_t p = Le32(z, eocd + 16);
  for (uint16_t i = 0; i < count; ++i) {
    if (p + 46 > z.size() || Le32(z, p) != 0x02014b50) return false;
    ZipFile f;
    f.method = Le16(z, p + 10);
    // Sizes come from the central directory, because a local header may hold zeros when the values
    // follow the data.
    uint32_t crc = Le32(z, p + 16), csize = Le32(z, p + 20), size = Le32(z, p + 24);
    uint16_t nameLen = Le16(z, p + 28), extraLen = Le16(z, p + 30), commentLen = Le16(z, p + 32);
    size_t local = Le32(z, p + 42);
    if (p + 46 + nameLen > z.size()) return false;
    f.name = z.substr(p + 46, nameLen);
    p += 46 + size_t(nameLen) + extraLen + commentLen;
    if (local + 30 > z.size() || Le32(z, local) != 0x04034b50) return false;
    // The name and extra lengths are read again from the local header, as its extra field can
    // differ in length from the central one.
    size_t data = local + 30 + Le16(z, local + 26) + Le16(z, local + 28);
    if (data + csize > z.size()) return false;
    std::string packed = z.substr(data, csize);
    if (f.method == 0) {
      f.data = packed;
    } else if (f.method == 8) {
      f.data.assign(size, '\0');
      z_stream s{};
      // Negative window bits select raw deflate data without a zlib header, which is how zip
      // members are stored.
      if (inflateInit2(&s, -15) != Z_OK) return false;
      s.next_in = reinterpret_cast<Bytef*>(packed.data());
      s.avail_in = uInt(packed.size());
      s.next_out = reinterpret_cast<Bytef*>(f.data.data());
      s.avail_out = uInt(f.data.size());
      int rc = inflate(&s, Z_FINISH);
      inflateEnd(&s);
      // The stream must end and fill the buffer exactly: a member declared as 10 bytes that
      // unpacks to 9 leaves avail_out at 1 and fails.
      if (rc != Z_STREAM_END || s.avail_out != 0) return false;
    } else {
      return false;
    }
    // A wrong checksum, or a stored member whose two sizes differ, only clears crcOk; the archive
    // still counts as read.
    f.crcOk = f.data.size() == size &&
              crc == uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(f.data.data()), uInt(f.data.size())));
    files->push_back(std::move(f));
  }
  return true;
}

}  // namespace orl::fakes
