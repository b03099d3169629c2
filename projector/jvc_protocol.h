// JVC projector control over TCP (port 20554).
//
// A session: the projector greets with "PJ_OK" ("PJ_NG" while it is busy), the client
// sends "PJREQ" and the projector answers "PJACK" ("PJNAK": refused). A projector with
// a network password takes "PJREQ_" followed by the password in one of three forms
// (see JvcPasswordForm). Then one command follows and the connection is closed.
// Reference commands (0x3F 0x89 0x01 <cmd> 0x0A) are acknowledged with
// 0x06 0x89 0x01 <cmd> 0x0A and answered with 0x40 0x89 0x01 <cmd> <value...> 0x0A;
// operation commands (0x21 0x89 0x01 <cmd> 0x0A) are only acknowledged, with the
// command's first two characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/secret_memory.h"
#include "platform/text_types.h"
#include "projector/deadline.h"
#include "projector/jvc_session_memory.h"

namespace orl {

constexpr uint16_t kJvcPort = 20554;

class TcpTransport;

// ---- Requests and answer evaluation (pure; every length is checked before a read).
Bytes JvcReferenceRequest(std::string_view command);
Bytes JvcOperationRequest(std::string_view command);
// The session request: "PJREQ" without a password, else "PJREQ_" and the password in
// the given form (not kAuto). Empty when the form cannot carry the password (the padded
// form holds at most 10 bytes).
Bytes JvcSessionRequest(const std::string& password, JvcPasswordForm form);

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

// How the session request is made for one projector.
// Every copy wipes its password when it ends.
struct JvcCredentials {
  std::string password;  // empty: the plain "PJREQ", byte for byte as without a password
  JvcPasswordForm form = JvcPasswordForm::kAuto;

  JvcCredentials() = default;
  JvcCredentials(std::string p, JvcPasswordForm f = JvcPasswordForm::kAuto) : password(std::move(p)), form(f) {}
  JvcCredentials(const JvcCredentials&) = default;
  JvcCredentials& operator=(const JvcCredentials&) = default;
  ~JvcCredentials() { WipeString(&password); }
};

// ---- Calls. Each makes up to 3 sessions, sleeping 1 second before the second and
// third, and stops at the first that succeeds, or at once when the projector refused
// the session request or stayed busy. Every wait is cut short by the deadline.
//
// Session opening: connect (after the reconnect pause, see jvc_session_memory.h) and
// read the greeting. "PJ_NG" (busy) is not one of the three sessions: the connection is
// closed and opened again after 1, 2, 4, 4... seconds, until these back-offs add up to
// kBusyBudgetMs over the object's life; then the call reports kBusy. With a password
// the forms are tried one per connection (see Forms), each "PJNAK" moving on to the
// next; the form that gets "PJACK" is remembered for the projector.
class JvcProjector {
 public:
  static constexpr uint32_t kAnswerTimeoutMs = 5000;
  static constexpr int kSessions = 3;
  static constexpr uint32_t kAfterSessionMs = 100;
  static constexpr uint32_t kBetweenSessionsMs = 1000;
  static constexpr uint32_t kBusyFirstBackoffMs = 1000;
  static constexpr uint32_t kBusyMaxBackoffMs = 4000;
  static constexpr uint32_t kBusyBudgetMs = 15000;

  explicit JvcProjector(std::string address, uint16_t port = kJvcPort, JvcCredentials credentials = {},
                        Deadline deadline = Deadline::None());

  // Sends a reference command ("PW") and stores the first value byte of the response.
  ProjectorReply Reference(std::string_view command, uint8_t* value);
  // Sends an operation command ("INML2"), waiting up to timeoutMs for the
  // acknowledgement; *elapsedMs receives how long the last try took.
  ProjectorReply Operation(std::string_view command, uint32_t timeoutMs, uint32_t* elapsedMs);

  // The forms to try, in order: the configured one alone; for kAuto the newest first
  // (kSha256Pj, kSha256, kPadded), the one remembered for the projector moved to the
  // front; forms that cannot carry the password are left out.
  std::vector<JvcPasswordForm> Forms() const;

 private:
  template <class Exchange>
  ProjectorReply Call(Exchange&& exchange);
  ProjectorReply OpenSession(TcpTransport& link);
  ProjectorReply Greet(TcpTransport& link);
  void CloseLink(TcpTransport& link);

  std::string address_;
  uint16_t port_;
  JvcCredentials credentials_;
  Deadline deadline_;
  std::string key_;  // the projector in the session memory
  uint32_t busyWaitedMs_ = 0;
  uint32_t nextBackoffMs_ = kBusyFirstBackoffMs;
};

}  // namespace orl
