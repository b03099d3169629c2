// Base64 (RFC 4648, standard alphabet with "=" padding) as the web service uses it for
// assistance keys and settings slots.
#pragma once

#include "platform/text_types.h"

namespace orl {

// The base64 text of data, without line breaks.
std::string Base64Encode(const Bytes& data);

// Decodes text into *out. Line breaks (CR, LF) are skipped; any other character outside
// the alphabet, padding anywhere but at the end, or a length that does not come to whole
// groups gives false and leaves *out empty.
bool Base64Decode(const std::string& text, Bytes* out);

}  // namespace orl
