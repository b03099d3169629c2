/*
 * Packs a dated, named settings blob into base64 text and unpacks it again; the first NUL after
 * the date marks where the blob starts, so a name must not contain one.
 */
#include "services/slot_content.h"

#include <cstdio>

#include "services/base64.h"

namespace orl {

namespace {
constexpr size_t kDateSize = 10;
}

std::string BuildSlotContent(const Env::LocalTime& utc, const AnsiString& name, const Bytes& blob) {
  char date[16];
  // The remainders hold the fields to their widths, giving 2024-03-07 for example.
  std::snprintf(date, sizeof(date), "%04d-%02d-%02d", utc.year % 10000, utc.month % 100, utc.day % 100);
  Bytes content(date, kDateSize);
  content += name;
  content += '\0';
  content += blob;
  return Base64Encode(content);
}

std::optional<Bytes> SlotContentBlob(const std::string& content) {
  Bytes decoded;
  if (!Base64Decode(content, &decoded) || decoded.size() < kDateSize) return std::nullopt;
  size_t nul = decoded.find('\0', kDateSize);
  if (nul == Bytes::npos) return std::nullopt;
  return decoded.substr(nul + 1);
}

}  // namespace orl
