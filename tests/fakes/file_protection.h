// What a user does to protect a file, for the tests that check that a save keeps it:
// on POSIX a restrictive mode, on Windows the hidden attribute and an access list that
// names the system and the file's owner only.
#pragma once

#include <string>

#include "platform/env.h"

namespace orl::fakes {

// Protects the file at path as above. False when the system refuses.
bool ProtectFile(const WideString& path);

// Lets everyone change the file or folder at path (POSIX: mode 0666 or 0777; Windows: an
// access list granting Everyone full access). False when the system refuses.
bool OpenToEveryone(const WideString& path);

// The file's protection as text (POSIX: its mode in octal; Windows: its attributes and
// its access list in SDDL), so that a test can compare it before and after a save.
// Empty when it cannot be read.
std::string FileProtection(const WideString& path);

}  // namespace orl::fakes
