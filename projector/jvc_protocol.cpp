// JVC requests, answer checks and the session sequence.
#include "projector/jvc_protocol.h"

#include <algorithm>

#include "platform/sha256.h"
#include "projector/tcp_transport.h"

namespace orl {

namespace {

constexpr char kGreeting[] = "PJ_OK";
constexpr char kBusyGreeting[] = "PJ_NG";
constexpr char kSessionRequest[] = "PJREQ";
constexpr char kSessionAck[] = "PJACK";
constexpr char kSessionRefused[] = "PJNAK";
constexpr size_t kPaddedPasswordBytes = 10;

// The lead byte tells the kind of message. The end byte is left off for a response header, because
// value bytes follow there. A reference request for "PW" becomes 3F 89 01 50 57 0A.
Bytes Framed(char lead, std::string_view command, bool withEnd) {
  Bytes b;
  b += lead;
  b += '\x89';
  b += '\x01';
  b.append(command.data(), command.size());
  if (withEnd) b += '\x0A';
  return b;
}

Bytes Ack(std::string_view command) { return Framed('\x06', command, true); }
Bytes ResponseHeader(std::string_view command) { return Framed('\x40', command, false); }

bool StartsWith(const Bytes& s, const Bytes& prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// Greetings and session answers are five bytes; commands are answered in lines.
bool FiveBytes(const Bytes& received) { return received.size() >= 5; }
// Looks only at the last byte, so it accepts one line as well as several that arrived together.
// Reference therefore has to handle an acknowledgement with or without the response behind it.
bool WholeLines(const Bytes& received) { return !received.empty() && received.back() == '\x0A'; }

ProjectorReply Unexpected(const Bytes& answer) {
  return answer.empty() ? ProjectorReply::kNoAnswer : ProjectorReply::kBadAnswer;
}

}  // namespace

Bytes JvcReferenceRequest(std::string_view command) { return Framed('\x3F', command, true); }
Bytes JvcOperationRequest(std::string_view command) { return Framed('\x21', command, true); }

namespace {

// The hex digest of the password and a suffix, the joined text wiped afterwards.
Bytes SaltedDigest(const std::string& password, const char* suffix) {
  // The longer suffix has 7 characters, so the reserved 8 spare bytes prevent a reallocation,
  // which would leave an unwiped copy of the password in freed memory.
  std::string joined;
  joined.reserve(password.size() + 8);
  joined.append(password).append(suffix);
  Bytes digest = Sha256Hex(joined);
  WipeString(&joined);
  return digest;
}

}  // namespace

Bytes JvcSessionRequest(const std::string& password, JvcPasswordForm form) {
  if (password.empty()) return kSessionRequest;
  Bytes b = std::string(kSessionRequest) + "_";
  b.reserve(b.size() + 64);  // room for the longest form: no copy left behind by a growth
  switch (form) {
    case JvcPasswordForm::kPadded:
      // An empty result tells Forms to drop this form. A password of 6 bytes is sent with 4 NUL
      // bytes behind it, one of 10 bytes with none.
      if (password.size() > kPaddedPasswordBytes) return Bytes();
      b.append(password).append(kPaddedPasswordBytes - password.size(), '\0');
      return b;
    case JvcPasswordForm::kSha256:
    case JvcPasswordForm::kSha256Pj: {
      Bytes digest = SaltedDigest(password, form == JvcPasswordForm::kSha256 ? "JVCKW" : "JVCKWPJ");
      b.append(digest);
      WipeString(&digest);
      return b;
    }
    // kAuto is a choice between forms and has no request of its own; Forms replaces it with
    // concrete ones before a request is built.
    case JvcPasswordForm::kAuto:
      break;
  }
  return Bytes();
}

JvcReferenceStep EvaluateJvcReferenceAnswer(std::string_view command, const Bytes& answer, uint8_t* value) {
  const Bytes ack = Ack(command);
  const Bytes header = ResponseHeader(command);
  if (answer == ack) return JvcReferenceStep::kNeedResponse;
  // For "PW" the acknowledgement takes 6 bytes and the header 5, so the value is at index 11 and
  // the answer needs at least 12 bytes. On failure *value is left untouched.
  if (StartsWith(answer, ack + header) && answer.size() > ack.size() + header.size()) {
    *value = static_cast<uint8_t>(answer[ack.size() + header.size()]);
    return JvcReferenceStep::kValue;
  }
  return JvcReferenceStep::kFailed;
}

bool EvaluateJvcResponse(std::string_view command, const Bytes& answer, uint8_t* value) {
  const Bytes header = ResponseHeader(command);
  if (!StartsWith(answer, header) || answer.size() <= header.size()) return false;
  *value = static_cast<uint8_t>(answer[header.size()]);
  return true;
}

// Only the command's first two characters come back: "INML2" is acknowledged with 06 89 01 49 4E
// 0A. Shorter commands are turned down, as they have no such pair.
bool IsJvcOperationAck(std::string_view command, const Bytes& answer) {
  if (command.size() < 2) return false;
  return answer == Ack(command.substr(0, 2));
}

JvcProjector::JvcProjector(std::string address, uint16_t port, JvcCredentials credentials, Deadline deadline)
    : address_(std::move(address)), port_(port), credentials_(std::move(credentials)), deadline_(deadline) {
  key_ = address_ + ":" + std::to_string(port_);
}

std::vector<JvcPasswordForm> JvcProjector::Forms() const {
  std::vector<JvcPasswordForm> forms;
  if (credentials_.form != JvcPasswordForm::kAuto) {
    forms.push_back(credentials_.form);
  } else {
    forms = {JvcPasswordForm::kSha256Pj, JvcPasswordForm::kSha256, JvcPasswordForm::kPadded};
    if (auto remembered = RememberedJvcForm(key_)) {
      auto it = std::find(forms.begin(), forms.end(), *remembered);
      // Moves the remembered form to the front and keeps the order of the others: with kPadded
      // remembered the list becomes kPadded, kSha256Pj, kSha256.
      if (it != forms.end()) std::rotate(forms.begin(), it, it + 1);
    }
  }
  // With a password of 12 bytes kPadded is dropped. If it was the configured form the list ends up
  // empty, and OpenSession reports a refusal without connecting.
  std::erase_if(forms, [&](JvcPasswordForm f) { return JvcSessionRequest(credentials_.password, f).empty(); });
  return forms;
}

void JvcProjector::CloseLink(TcpTransport& link) {
  // Without this check a failed connect would be recorded as a close and start a reconnect pause
  // for nothing.
  if (!link.Connected()) return;
  link.Close();
  NoteJvcConnectionClosed(key_);
}

// Connects and reads the greeting, coming back after busy greetings within the budget.
ProjectorReply JvcProjector::Greet(TcpTransport& link) {
  for (;;) {
    // Runs on every round, so a connection closed after a busy greeting, a refused form or an
    // earlier session is followed by the pause too.
    deadline_.Sleep(JvcReconnectWait(key_));
    if (deadline_.Passed()) return ProjectorReply::kNoAnswer;
    if (!link.Connect(address_, port_, deadline_.Cap(TcpTransport::kConnectTimeoutMs)))
      return deadline_.Passed() ? ProjectorReply::kNoAnswer : ProjectorReply::kUnreachable;
    Bytes greeting = link.Receive(deadline_.Cap(kAnswerTimeoutMs), FiveBytes);
    if (greeting == kGreeting) return ProjectorReply::kOk;
    if (greeting != kBusyGreeting) return Unexpected(greeting);
    CloseLink(link);
    // The waits are 1000, 2000, 4000, 4000 and 4000 ms, which add up to 15000, so the sixth busy
    // greeting ends in kBusy. Both counters are members: later forms, sessions and calls on this
    // object go on with what is left.
    if (busyWaitedMs_ >= kBusyBudgetMs) return ProjectorReply::kBusy;
    uint32_t wait = std::min(nextBackoffMs_, kBusyBudgetMs - busyWaitedMs_);
    deadline_.Sleep(wait);
    busyWaitedMs_ += wait;
    nextBackoffMs_ = std::min(nextBackoffMs_ * 2, kBusyMaxBackoffMs);
  }
}

ProjectorReply JvcProjector::OpenSession(TcpTransport& link) {
  std::vector<JvcPasswordForm> forms;
  if (!credentials_.password.empty()) {
    forms = Forms();
    if (forms.empty()) return ProjectorReply::kRefused;
  }
  // Without a password the list is empty, and the i == 0 test still gives the one pass that sends
  // the plain request.
  for (size_t i = 0; i == 0 || i < forms.size(); ++i) {
    if (i > 0) CloseLink(link);  // every form on a connection of its own
    ProjectorReply greeted = Greet(link);
    // The link may still be open on this and the later returns; Call closes it.
    if (greeted != ProjectorReply::kOk) return greeted;
    Bytes request = forms.empty() ? Bytes(kSessionRequest) : JvcSessionRequest(credentials_.password, forms[i]);
    Bytes answer = link.SendAndReceive(request, kAnswerTimeoutMs, nullptr, FiveBytes, deadline_);
    WipeString(&request);
    if (answer == kSessionAck) {
      if (!forms.empty()) RememberJvcForm(key_, forms[i]);
      deadline_.Sleep(kAfterSessionMs);
      return ProjectorReply::kOk;
    }
    // Only a refusal leads to the next form. Silence or a strange answer says nothing about the
    // form, so it ends this session and leaves the retry to Call.
    if (answer != kSessionRefused) return Unexpected(answer);
  }
  return ProjectorReply::kRefused;
}

// Runs exchange on a freshly opened session and repeats the whole session after a failure that may
// pass. The result is that of the last session, or kNoAnswer once the deadline has passed before a
// new one starts.
template <class Exchange>
ProjectorReply JvcProjector::Call(Exchange&& exchange) {
  ProjectorReply last = ProjectorReply::kUnreachable;
  for (int session = 0; session < kSessions; ++session) {
    if (session > 0) deadline_.Sleep(kBetweenSessionsMs);
    if (deadline_.Passed()) return ProjectorReply::kNoAnswer;
    TcpTransport link;
    ProjectorReply r = OpenSession(link);
    if (r == ProjectorReply::kOk) r = exchange(link);
    CloseLink(link);
    // A refusal or a lasting busy state would only repeat itself.
    if (r == ProjectorReply::kOk || r == ProjectorReply::kRefused || r == ProjectorReply::kBusy) return r;
    last = r;
  }
  return last;
}

ProjectorReply JvcProjector::Reference(std::string_view command, uint8_t* value) {
  return Call([&](TcpTransport& link) {
    Bytes answer = link.SendAndReceive(JvcReferenceRequest(command), kAnswerTimeoutMs, nullptr, WholeLines, deadline_);
    switch (EvaluateJvcReferenceAnswer(command, answer, value)) {
      case JvcReferenceStep::kValue:
        return ProjectorReply::kOk;
      case JvcReferenceStep::kNeedResponse: {
        // Acknowledgement and response came separately, so the response gets an answer time-out of
        // its own, still capped by the deadline.
        Bytes response = link.Receive(deadline_.Cap(kAnswerTimeoutMs), WholeLines);
        return EvaluateJvcResponse(command, response, value) ? ProjectorReply::kOk : Unexpected(response);
      }
      case JvcReferenceStep::kFailed:
        break;
    }
    return Unexpected(answer);
  });
}

// timeoutMs applies to each try, not to the whole call. When an acknowledgement is missing or
// wrong, Call opens another session and the command is sent again, so it must bear repetition. If
// no session opens, *elapsedMs is not written.
ProjectorReply JvcProjector::Operation(std::string_view command, uint32_t timeoutMs, uint32_t* elapsedMs) {
  return Call([&](TcpTransport& link) {
    uint32_t elapsed = 0;
    Bytes answer = link.SendAndReceive(JvcOperationRequest(command), timeoutMs, &elapsed, WholeLines, deadline_);
    if (elapsedMs) *elapsedMs = elapsed;
    return IsJvcOperationAck(command, answer) ? ProjectorReply::kOk : Unexpected(answer);
  });
}

}  // namespace orl
