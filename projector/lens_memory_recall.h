// What the lens-memory worker does for one request, per projector family.
//
// Both run on the worker thread without any lock held; every network failure ends the
// recall silently. notify(true) is called when the lens starts moving and notify(false)
// when the activation is over; both are always called as a pair.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "projector/jvc_protocol.h"
#include "projector/sony_sdcp.h"

namespace orl {

using LensNotify = std::function<void(bool activating)>;

// An acknowledgement quicker than this means the projector took the command while
// idle and now moves its lens, which it does for up to 29 seconds.
constexpr uint32_t kQuickAckMs = 500;
constexpr uint32_t kLensTravelMs = 29000;
constexpr uint32_t kLensCommandTimeoutMs = 30000;

// JVC: notifies, queries the power state ("PW", once more on failure), and when the
// projector is on ('1') recalls memory number with "INML" and the digit; a quick
// acknowledgement is followed by the lens travel time. Notifies the end.
void RecallJvcLensMemory(const std::string& address, uint8_t number, const LensNotify& notify,
                         uint16_t port = kJvcPort);

// Sony: queries the power status (once more on failure); when the projector is on and
// its picture position is unknown or differs from number, notifies, sets the position,
// waits the lens travel time when the set succeeded, and notifies the end. A projector
// that is off or already at number is left alone without notifications.
void RecallSonyLensMemory(const std::string& address, uint8_t number, const LensNotify& notify,
                          uint16_t port = kSonyPort);

}  // namespace orl
