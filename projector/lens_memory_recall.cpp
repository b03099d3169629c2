// The JVC and Sony recall sequences.
#include "projector/lens_memory_recall.h"

namespace orl {

namespace {

// Maps protocol replies to lens outcomes and runs the JVC and Sony recall sequences on the calling
// thread. Each sequence reads the power state first and goes on to the lens command only when the
// projector reports that it is on. The deadline is shared by the projector object and the checks
// between steps, and here a passed deadline takes precedence over the reply, so a connection
// failure after it counts as kTimedOut.
LensOutcome OutcomeOf(ProjectorReply reply, const Deadline& deadline) {
  if (deadline.Passed()) return LensOutcome::kTimedOut;
  switch (reply) {
    case ProjectorReply::kOk:
      return LensOutcome::kRecalled;
    case ProjectorReply::kUnreachable:
      return LensOutcome::kUnreachable;
    case ProjectorReply::kNoAnswer:
      return LensOutcome::kTimedOut;
    case ProjectorReply::kBusy:
      return LensOutcome::kBusy;
    case ProjectorReply::kRefused:
      return LensOutcome::kRefused;
    case ProjectorReply::kBadAnswer:
      return LensOutcome::kBadAnswer;
    case ProjectorReply::kErrorCode:
      return LensOutcome::kErrorCode;
  }
  return LensOutcome::kBadAnswer;
}

// Worth asking the power state once more after this failure of the first query.
bool AskAgain(ProjectorReply reply, const Deadline& deadline) {
  // Unreachable, unanswered, malformed and error-code replies qualify; a refusal or a busy
  // projector is taken as final.
  return reply != ProjectorReply::kOk && reply != ProjectorReply::kRefused && reply != ProjectorReply::kBusy &&
         !deadline.Passed();
}

}  // namespace

LensRecallResult RecallJvcLensMemory(const std::string& address, uint8_t number, const LensNotify& notify,
                                     const LensRecallOptions& options) {
  LensRecallResult result;
  notify(true);
  JvcProjector projector(address, options.port ? options.port : kJvcPort, options.jvc, options.deadline);
  uint8_t power = 0;
  ProjectorReply r = projector.Reference("PW", &power);
  if (AskAgain(r, options.deadline)) r = projector.Reference("PW", &power);
  if (r != ProjectorReply::kOk) {
    result.outcome = OutcomeOf(r, options.deadline);
  } else if (result.powerState = power; power != '1') {
    result.outcome = LensOutcome::kProjectorOff;
  } else {
    // Memory 3 gives "INML3". number must be 0 to 9 for the addition to yield a digit.
    std::string command = "INML";
    command += static_cast<char>('0' + number);
    uint32_t elapsed = 0;
    r = projector.Operation(command, kLensCommandTimeoutMs, &elapsed);
    result.outcome = OutcomeOf(r, options.deadline);
    if (r == ProjectorReply::kOk) {
      // Overrides the kTimedOut that OutcomeOf gives when the deadline passed during the exchange:
      // an acknowledged command was carried out, however late.
      result.outcome = LensOutcome::kRecalled;
      result.ackMs = elapsed;
      // An acknowledgement after 120 ms is followed by the 29-second wait, one after 500 ms or
      // more is not. The sleep comes before notify(false), so the host hears of the end only after
      // the travel time.
      if (options.waitTravel && elapsed < kQuickAckMs) Env::Current()->SleepMillis(kLensTravelMs);
    }
  }
  notify(false);
  return result;
}

LensRecallResult RecallSonyLensMemory(const std::string& address, uint8_t number, const LensNotify& notify,
                                      const LensRecallOptions& options) {
  LensRecallResult result;
  const Deadline& deadline = options.deadline;
  SonyProjector projector(address, options.port ? options.port : kSonyPort, options.community, deadline);
  uint8_t power = 0;
  ProjectorReply r = projector.GetItem(kSdcpPowerStatus, &power, &result.errorCode);
  if (AskAgain(r, deadline)) r = projector.GetItem(kSdcpPowerStatus, &power, &result.errorCode);
  // A projector starting up is given time to come on.
  const uint64_t startUp = Env::Current()->NowMillis();
  // The bound is tested before each pause, so a poll begun at 59 seconds still sleeps and asks
  // again at about 61. A failed poll ends the loop and is reported below without another try.
  while (r == ProjectorReply::kOk && (power == kSdcpPowerStartUp || power == kSdcpPowerStartUpLamp) &&
         Env::Current()->NowMillis() - startUp < kSonyStartUpWaitMs && !deadline.Passed()) {
    deadline.Sleep(kSonyStartUpPollMs);
    r = projector.GetItem(kSdcpPowerStatus, &power, &result.errorCode);
  }
  if (r != ProjectorReply::kOk) {
    result.outcome = OutcomeOf(r, deadline);
    return result;
  }
  result.powerState = power;
  if (power == kSdcpPowerStartUp || power == kSdcpPowerStartUpLamp) {
    result.outcome = LensOutcome::kTimedOut;  // it did not come on within the bound
    return result;
  }
  if (power != kSdcpPowerOn) {
    result.outcome = LensOutcome::kProjectorOff;
    return result;
  }
  uint8_t position = 0;
  // Failing to read the position does not end the recall; the set is then sent as if the position
  // differed.
  if (projector.GetItem(kSdcpPicturePosition, &position) == ProjectorReply::kOk && position == number) {
    result.outcome = LensOutcome::kAlreadyThere;
    return result;
  }
  // Checked before notify(true), so a recall that is already out of time ends without notifying
  // the host.
  if (deadline.Passed()) {
    result.outcome = LensOutcome::kTimedOut;
    return result;
  }
  notify(true);
  uint64_t start = Env::Current()->NowMillis();
  // GetItem writes a code only on an error answer, so one from a failed first power query would
  // otherwise survive into the result of the set.
  result.errorCode = 0;
  r = projector.SetItem(kSdcpPicturePosition, number, /*awaitReply=*/true, kLensCommandTimeoutMs, &result.errorCode);
  result.outcome = OutcomeOf(r, deadline);
  if (r == ProjectorReply::kOk) {
    result.outcome = LensOutcome::kRecalled;
    uint64_t took = Env::Current()->NowMillis() - start;
    result.ackMs = took > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(took);
    // Unlike the JVC sequence, this waits after any acknowledged set, however long the
    // acknowledgement took.
    if (options.waitTravel) Env::Current()->SleepMillis(kLensTravelMs);
  }
  notify(false);
  return result;
}

}  // namespace orl
