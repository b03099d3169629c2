// What a settings slot of the web service holds: base64 of the upload's UTC date
// ("YYYY-MM-DD"), the backup's 8-bit name, a NUL byte and the settings blob.
#pragma once

#include <optional>

#include "platform/env.h"

namespace orl {

std::string BuildSlotContent(const Env::LocalTime& utc, const AnsiString& name, const Bytes& blob);

// The blob of a slot's content: the text decoded, the 10 characters of the date and
// everything up to and including the first NUL byte (the name) removed. None when the
// text is not base64, is shorter than the date or has no NUL byte after it.
std::optional<Bytes> SlotContentBlob(const std::string& content);

}  // namespace orl
