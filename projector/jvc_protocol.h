// JVC projector control over TCP (port 20554).
//
// A session: the projector greets with "PJ_OK", the client sends "PJREQ" and the
// projector answers "PJACK"; then one command follows and the connection is closed.
// Reference commands (0x3F 0x89 0x01 <cmd> 0x0A) are acknowledged with
// 0x06 0x89 0x01 <cmd> 0x0A and answered with 0x40 0x89 0x01 <cmd> <value...>;
// operation commands (0x21 0x89 0x01 <cmd> 0x0A) are only acknowledged, with the
// command's first two characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/env.h"

namespace orl {

constexpr uint16_t kJvcPort = 20554;

// ---- Requests and answer evaluation (pure; every length is checked before a read).
Bytes JvcReferenceRequest(std::string_view command);
Bytes JvcOperationRequest(std::string_view command);

enum class JvcReferenceStep {
  kValue,          // the answer held acknowledgement, response header and value
  kNeedResponse,   // the answer was exactly the acknowledgement; the response follows
  kFailed,
};
// Evaluates the first answer to a reference command; stores the value byte on kValue.
JvcReferenceStep EvaluateJvcReferenceAnswer(std::string_view command, const Bytes& answer, uint8_t* value);
// Evaluates the answer received after a bare acknowledgement: true when it begins with
// the response header followed by a value byte, which is stored in *value.
bool EvaluateJvcResponse(std::string_view command, const Bytes& answer, uint8_t* value);
// True when answer is exactly the acknowledgement of an operation command.
bool IsJvcOperationAck(std::string_view command, const Bytes& answer);

// ---- Calls. Each makes up to 3 sessions, sleeping 1 second before the second and
// third, and stops at the first that succeeds. Failures are silent (false).
class JvcProjector {
 public:
  static constexpr uint32_t kAnswerTimeoutMs = 5000;
  static constexpr int kSessions = 3;

  explicit JvcProjector(std::string address, uint16_t port = kJvcPort)
      : address_(std::move(address)), port_(port) {}

  // Sends a reference command ("PW") and stores the first value byte of the response.
  bool Reference(std::string_view command, uint8_t* value);
  // Sends an operation command ("INML2"), waiting up to timeoutMs for the
  // acknowledgement; *elapsedMs receives how long the successful try took.
  bool Operation(std::string_view command, uint32_t timeoutMs, uint32_t* elapsedMs);

 private:
  template <class Exchange>
  bool Call(Exchange&& exchange);

  std::string address_;
  uint16_t port_;
};

}  // namespace orl
