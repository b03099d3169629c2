// What the JVC client remembers per projector (address and port) while the library is
// loaded: when its last connection was closed, so that the next one keeps a pause
// after it, and which form of the password-carrying session request it accepted.
//
// Kept in memory only, never stored. Safe for concurrent use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orl {

enum class JvcPasswordForm {
  kAuto,      // try the three forms below, newest first, and remember the one accepted
  kPadded,    // the password padded with NUL bytes to 10 bytes (earlier models)
  kSha256,    // SHA-256 hex of the password and "JVCKW" (most current models)
  kSha256Pj,  // SHA-256 hex of the password and "JVCKWPJ" (the newest models)
};

// The pause kept between closing a connection to a projector and opening the next one;
// busy projectors refuse a connection that follows the last one at once.
constexpr uint32_t kJvcReconnectPauseMs = 500;

// Records that a connection to the projector was closed now (platform clock).
void NoteJvcConnectionClosed(const std::string& projector);
// How long to wait before connecting to the projector again: what is left of the
// reconnect pause since its last close, 0 when none is on record.
uint32_t JvcReconnectWait(const std::string& projector);

// The form the projector accepted last, if any.
std::optional<JvcPasswordForm> RememberedJvcForm(const std::string& projector);
void RememberJvcForm(const std::string& projector, JvcPasswordForm form);

// Forgets everything (the library is loaded afresh; tests).
void ForgetJvcSessions();

}  // namespace orl
