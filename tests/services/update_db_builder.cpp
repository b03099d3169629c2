/*
 * Turns test descriptions into the bytes of an update database. Numbers and length-prefixed texts
 * are appended to a string, EntryBytes joins them into an entry, DbBody puts the header in front
 * of the entries, and SignedDb adds the signature. Sizes and counts are not checked against the
 * content, so a test can make them disagree.
 */
#include "tests/services/update_db_builder.h"

namespace orl::testing {

namespace {

// Writes the low byte first and drops what does not fit: 300 in two bytes becomes 2C 01.
void Put(std::string* s, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) *s += char((v >> (8 * i)) & 0xFF);
}

void PutText(std::string* s, const std::string& t) {
  // The length counts bytes, so a changelog of 5 UTF-16 units is stored with length 10.
  Put(s, t.size(), 2);
  *s += t;
}

void PutVersion(std::string* s, const TVersion& v) {
  for (uint16_t p : v.part) Put(s, p, 2);
}

}  // namespace

std::string EntryBytes(const DbEntry& e, const int32_t* sizeOverride) {
  std::string fields;
  Put(&fields, e.type, 4);
  PutVersion(&fields, e.version);
  Put(&fields, e.visibility, 4);
  PutText(&fields, e.serials);
  PutText(&fields, e.url);
  PutText(&fields, e.md5);
  Put(&fields, 123456, 8);
  std::string log;
  for (char16_t c : e.changelog) Put(&log, c, 2);
  PutText(&fields, log);
  for (int i = 0; i < 12; ++i) PutVersion(&fields, TVersion{{uint16_t(i), 0, 0, 1}});
  std::string entry;
  // The size includes its own four bytes. An override changes only this number, not the data after
  // it.
  int32_t size = sizeOverride ? *sizeOverride : int32_t(fields.size() + 4);
  Put(&entry, uint32_t(size), 4);
  return entry + fields;
}

std::string DbBody(const std::vector<std::string>& entries, const DbLayout& layout) {
  std::string header = layout.tag;
  std::string rest;
  PutText(&rest, "unused text");
  PutText(&rest, layout.updaterMd5);
  Put(&rest, 42, 8);
  Put(&rest, layout.entryCount < 0 ? entries.size() : size_t(layout.entryCount), 2);
  // Counted from the tag, not from the start of the file: 16 + 4 + 41 = 61 by default, 68 with a
  // gap of 7.
  uint32_t firstOffset = uint32_t(header.size() + 4 + rest.size() + layout.gapBeforeEntries);
  Put(&header, firstOffset, 4);
  std::string body = header + rest + std::string(layout.gapBeforeEntries, '\0');
  for (const std::string& e : entries) body += e;
  return body;
}

std::string DbBody(const std::vector<DbEntry>& entries, const DbLayout& layout) {
  std::vector<std::string> bytes;
  for (const DbEntry& e : entries) bytes.push_back(EntryBytes(e));
  return DbBody(bytes, layout);
}

std::string SignedDb(const std::string& body, const TestKeys* keys) {
  if (!keys || !HaveCryptoTools()) return std::string(256, '\0') + body;
  return OpensslSign(*keys, OpensslDigest("sha256", body)) + body;
}

}  // namespace orl::testing
