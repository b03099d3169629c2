// Remote-assistance records of an appliance, kept by the web service per serial number:
// a date, a first key and a second key that the maker signs.
#pragma once

#include <optional>

#include "platform/text_types.h"

namespace orl {

// Fetches the record: "date NUL key1 NUL key2 NUL". The service sends the third field as
// base64 of a 256-byte block signed with the assistance key's private key followed by
// further bytes; it is returned recovered (the block's message, then the further bytes)
// only when the block carries a well-formed signature padding around a message of the
// length the record gives it (100 bytes when further bytes follow, at most 100 when
// none do), otherwise as empty text; so is a third field that is not base64 or shorter
// than 256 bytes. None only when the answer does not have exactly three NUL-separated
// fields.
std::optional<Bytes> FetchAssistanceRecord(const AnsiString& serial);

// Stores a record. With a private key and a non-empty key2, key2 is sent as base64 of
// the signature of its first 100 bytes followed by its remaining bytes; when that
// signature cannot be made nothing is sent and the result is false. True when the service
// answered "success".
bool StoreAssistanceRecord(const AnsiString& serial, const AnsiString& date, const AnsiString& key1,
                           const AnsiString& key2, const std::string& privateKeyPem);

}  // namespace orl
