// What a lens-memory recall does, per projector family, and how it ended.
//
// Both run on the calling thread without any lock held: the lens-memory worker calls
// them for profile activations, orlSettings_RecallLensMemory for a host that asks
// directly. notify(true) is called when the lens is about to move and notify(false)
// when the activation is over; both are always called as a pair.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "projector/deadline.h"
#include "projector/jvc_protocol.h"
#include "projector/sony_sdcp.h"

namespace orl {

using LensNotify = std::function<void(bool activating)>;

// An acknowledgement quicker than this means the projector took the command while
// idle and now moves its lens, which it does for up to 29 seconds.
constexpr uint32_t kQuickAckMs = 500;
constexpr uint32_t kLensTravelMs = 29000;
constexpr uint32_t kLensCommandTimeoutMs = 30000;
// A Sony projector that reports "starting up" is asked again every 2 seconds, for up to
// 60 seconds, until it reports "on".
constexpr uint32_t kSonyStartUpPollMs = 2000;
constexpr uint32_t kSonyStartUpWaitMs = 60000;

// The longest a recall can take by the rules above, every wait used up (milliseconds).
// JVC: a session opening is the reconnect pause, the connection (2 s), the greeting and
// the session answer (5 s each) and 100 ms; a power query adds 10 s (acknowledgement,
// response) to each of its 3 sessions, with 1 s between them, and is asked twice; the
// lens command adds 30 s to each of its 3 sessions. Finding the password form costs at
// most two more session openings, a busy projector its back-off budget and the
// connections and greetings that went with it.
constexpr uint32_t kJvcSessionOpeningMs = kJvcReconnectPauseMs + 2000 + 2 * JvcProjector::kAnswerTimeoutMs +
                                          JvcProjector::kAfterSessionMs;
constexpr uint32_t kJvcCallMs(uint32_t exchangeMs) {
  return JvcProjector::kSessions * (kJvcSessionOpeningMs + exchangeMs) +
         (JvcProjector::kSessions - 1) * JvcProjector::kBetweenSessionsMs;
}
constexpr uint32_t kJvcBusyConnections = 6;  // back-offs of 1, 2, 4, 4 and 4 s use up the budget
constexpr uint32_t kJvcRecallWorstCaseMs = 2 * kJvcCallMs(2 * JvcProjector::kAnswerTimeoutMs) +
                                           kJvcCallMs(kLensCommandTimeoutMs) + 2 * kJvcSessionOpeningMs +
                                           JvcProjector::kBusyBudgetMs +
                                           kJvcBusyConnections * (2000 + JvcProjector::kAnswerTimeoutMs);
// Sony: two power queries (2 s connection, 5 s answer), the start-up wait with its last
// query, the picture position query and the set with its 30 s reply.
constexpr uint32_t kSonyRecallWorstCaseMs = 2 * (2000 + SonyProjector::kAnswerTimeoutMs) + kSonyStartUpWaitMs +
                                            kSonyStartUpPollMs + (2000 + SonyProjector::kAnswerTimeoutMs) +
                                            (2000 + SonyProjector::kAnswerTimeoutMs) +
                                            (2000 + kLensCommandTimeoutMs);

// The numbers are those of the public header's ORL_LENS_* outcomes.
enum class LensOutcome : int32_t {
  kRecalled = 1,      // the projector acknowledged the command
  kAlreadyThere = 2,  // it reported that lens memory in use; nothing was sent
  kProjectorOff = 3,  // it is not powered on; nothing was sent
  kUnreachable = 4,   // no connection could be made
  kRefused = 5,       // the password or the community was not accepted
  kBusy = 6,          // it stayed busy for longer than the busy bound
  kErrorCode = 7,     // it answered with an error code
  kTimedOut = 8,      // an answer did not come in time, or the deadline passed
  kBadAnswer = 9,     // it answered in a way the protocol does not allow
};

struct LensRecallResult {
  LensOutcome outcome = LensOutcome::kUnreachable;
  uint16_t errorCode = 0;   // with kErrorCode and a refused Sony community
  int powerState = -1;      // the power state read: JVC the "PW" byte, Sony the status
  uint32_t ackMs = 0;       // with kRecalled: how long the acknowledgement took
};

struct LensRecallOptions {
  uint16_t port = 0;              // 0: the family's own port
  JvcCredentials jvc;             // JVC: the password and its form
  std::string community = kSdcpDefaultCommunity;  // Sony
  Deadline deadline = Deadline::None();
  // After an acknowledgement that says the lens now moves, wait the lens travel time
  // before notifying the end (the worker does, for hosts that pause playback).
  bool waitTravel = true;
};

// JVC: notifies, queries the power state ("PW", once more when that failed for another
// reason than a refusal, a busy projector or the deadline), and when the projector is
// on ('1') recalls memory number with "INML" and the digit; with waitTravel a quick
// acknowledgement is followed by the lens travel time. Notifies the end.
LensRecallResult RecallJvcLensMemory(const std::string& address, uint8_t number, const LensNotify& notify,
                                     const LensRecallOptions& options = {});

// Sony: queries the power status (once more on failure, as for JVC), waits while it
// says "starting up"; when the projector is on and its picture position is unknown or
// differs from number, notifies, sets the position, with waitTravel waits the lens
// travel time when the set was acknowledged, and notifies the end. A projector that is
// off or already at number is left alone without notifications.
LensRecallResult RecallSonyLensMemory(const std::string& address, uint8_t number, const LensNotify& notify,
                                      const LensRecallOptions& options = {});

}  // namespace orl
