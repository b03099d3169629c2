// Identifiers of new device and identification folders.
#pragma once

#include "platform/env.h"

namespace orl {

// A new identifier: 16 upper-case hexadecimal digits (for any date after 1980), the
// local date and time as a DOS date-time in the upper 32 bits and, in the lower 32, the
// CRC-32 of the tick count, a random number and the system volume's serial number.
// Reads the clock, the random source and the volume through Env; safe for concurrent use.
AnsiString NewSettingsId();

}  // namespace orl
