// The lens-memory exports. They take no settings handle and work on process-wide state.
#include <type_traits>

#include "orlSettings.h"
#include "projector/direct_recall.h"
#include "projector/lens_memory.h"
#include "library/export_boundary.h"

// Exposes the process-wide lens-memory state and a direct recall as C functions. The registering,
// enabling and resetting calls only pass their arguments on to the engine inside GuardedCall,
// while the recall runs on the caller's thread and returns its outcome as a number. The assertions
// tie the engine's outcome values to the public constants, which is what lets the recall cast its
// result without a translation table.
static_assert(static_cast<int32_t>(orl::LensOutcome::kRecalled) == ORL_LENS_RECALLED &&
              static_cast<int32_t>(orl::LensOutcome::kAlreadyThere) == ORL_LENS_ALREADY_THERE &&
              static_cast<int32_t>(orl::LensOutcome::kProjectorOff) == ORL_LENS_PROJECTOR_OFF &&
              static_cast<int32_t>(orl::LensOutcome::kUnreachable) == ORL_LENS_UNREACHABLE &&
              static_cast<int32_t>(orl::LensOutcome::kRefused) == ORL_LENS_REFUSED &&
              static_cast<int32_t>(orl::LensOutcome::kBusy) == ORL_LENS_BUSY &&
              static_cast<int32_t>(orl::LensOutcome::kErrorCode) == ORL_LENS_ERROR_CODE &&
              static_cast<int32_t>(orl::LensOutcome::kTimedOut) == ORL_LENS_TIMED_OUT &&
              static_cast<int32_t>(orl::LensOutcome::kBadAnswer) == ORL_LENS_BAD_ANSWER,
              "the outcomes of the header and of the engine differ");
// The default stands in both the engine and the public header; changing just one of them stops the
// build.
static_assert(orl::kDirectRecallDefaultTimeoutMs == ORL_LENS_DEFAULT_TIMEOUT_MS, "the default time-outs differ");

extern "C" {

static_assert(std::is_same_v<orlLensMemoryCallback, orl::LensMemoryCallback> && ORL_TRUE == -1 && ORL_FALSE == 0,
              "the host's lens-memory callback is kept as it is handed in");

ORL_API void ORL_CALL orlSettings_RegisterLensMemoryCallback(orlLensMemoryCallback callback, uint64_t context) {
  orl::GuardedCall("orlSettings_RegisterLensMemoryCallback",
                   [&] { orl::RegisterLensMemoryCallback(callback, context); });
}

ORL_API void ORL_CALL orlSettings_EnableLensMemoryHandling(void) {
  orl::GuardedCall("orlSettings_EnableLensMemoryHandling", [] { orl::EnableLensMemoryHandling(); });
}

ORL_API void ORL_CALL orlSettings_ResetLensMemory(void) {
  orl::GuardedCall("orlSettings_ResetLensMemory", [] { orl::ResetLensMemory(); });
}

// kind and address are required, while secret, passwordForm and info may be null. port, number and
// timeoutMs are handed on as they come, so a rejection of their values can only come from
// RecallLensMemoryDirectly.
ORL_API int32_t ORL_CALL orlSettings_RecallLensMemory(const char* kind, const char* address, int32_t port,
                                                      int32_t number, const char* secret, const char* passwordForm,
                                                      int32_t timeoutMs, orlLensRecallInfo* info) {
  return orl::GuardedCall("orlSettings_RecallLensMemory", int32_t{ORL_LENS_INVALID_REQUEST}, [&]() -> int32_t {
    // Filled before the first check, so a caller that passes info finds a defined invalid-request
    // record after the early returns below.
    if (info) *info = orlLensRecallInfo{ORL_LENS_INVALID_REQUEST, 0, -1, 0};
    if (!kind || !address) return ORL_LENS_INVALID_REQUEST;
    orl::DirectRecall request;
    request.kind = kind;
    request.address = address;
    request.port = port;
    request.number = number;
    // A std::string must not be assigned from a null pointer; a null secret or form therefore
    // leaves the request's default in place.
    if (secret) request.secret = secret;
    if (passwordForm) request.form = passwordForm;
    request.timeoutMs = timeoutMs;
    orl::LensRecallResult result;
    // False means the request was rejected and result holds nothing to report, so info keeps the
    // record set above.
    if (!orl::RecallLensMemoryDirectly(request, &result)) return ORL_LENS_INVALID_REQUEST;
    if (info) {
      info->outcome = static_cast<int32_t>(result.outcome);
      info->errorCode = result.errorCode;
      info->powerState = result.powerState;
      info->ackMilliseconds = result.ackMs;
    }
    return static_cast<int32_t>(result.outcome);
  });
}

}  // extern "C"
