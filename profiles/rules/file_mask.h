// File-name masks for rule comparisons on fields whose names begin with "file".
#pragma once

#include "platform/text_types.h"

namespace orl {

// True when text fits mask: '*' matches any run of characters, '?' any single one,
// every other character matches without regard to case (A to Z and Latin-1 letters
// fold). "*.*" matches every text. When the whole text does not fit the whole mask,
// both are split at their last '.' (none: an empty extension) and the text fits when
// the names fit each other and the extensions fit each other.
// Runs in time proportional to the product of the two lengths at worst.
bool MatchesFileMask(const WideString& text, const WideString& mask);

}  // namespace orl
