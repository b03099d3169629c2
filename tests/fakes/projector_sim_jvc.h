// A JVC projector on 127.0.0.1 for tests: greets, takes "PJREQ", answers reference
// commands ("PW" with the configured power state) and acknowledges operation commands
// ("INML<n>" moves the lens to memory n), recording every byte it receives.
//
// Behaviour can be changed at any time; a session uses the options current when it
// starts. A late acknowledgement advances the engine's clock through
// Env::Current()->SleepMillis, so a test's manual clock sees the delay without waiting.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/fakes/projector_sim_server.h"

namespace orl::fakes {

struct JvcSimOptions {
  Bytes greeting = "PJ_OK";
  int wrongGreetingSessions = 0;  // the first n sessions (-1: all) are greeted with "PJERR"
  int busyGreetings = 0;          // the first n connections (-1: all) are greeted "PJ_NG" (busy)
  // A network password: the session request must then be "PJREQ_" and the password in
  // the form given ('a' padded with NUL bytes to 10, 'b' SHA-256 hex of password +
  // "JVCKW", 'c' of password + "JVCKWPJ"); anything else is answered "PJNAK".
  Bytes password;
  char passwordForm = 'b';
  bool splitAnswers = false;      // every answer in two segments, a real pause between them
  bool dropOnConnect = false;     // close every connection right after accepting it
  bool silent = false;            // accept, then never send anything
  char power = '1';               // the "PW" value: '1' on, '0' standby, '2' cooling...
  bool splitReference = false;    // send the acknowledgement and the response separately
  bool hasReferenceAnswer = false;
  Bytes referenceAnswer;          // with hasReferenceAnswer: sent instead of ack + response
  uint32_t ackDelayMs = 0;        // clock time before an operation is acknowledged
  bool ackOperations = true;      // false: operations are never acknowledged
  bool truncatedAck = false;      // acknowledge operations with the final 0x0A missing
};

class JvcSim {
 public:
  explicit JvcSim(uint16_t port = 0);  // 0: an ephemeral port
  uint16_t port() const { return server_->port(); }
  void Configure(const JvcSimOptions& options);
  JvcSimOptions Options() const;

  // Operation commands received, e.g. "INML5", in order.
  std::vector<std::string> Operations() const;
  // The lens memory the projector stands at (-1 before any "INML").
  int LensMemory() const;
  Bytes Received() const { return server_->Received(); }
  std::vector<Bytes> Sessions() const { return server_->Sessions(); }
  size_t ConnectionCount() const { return server_->ConnectionCount(); }
  // For each session request received: whether the process could write a core dump
  // then (the client holds its password at that moment).
  std::vector<bool> DumpableAtSessionRequests() const;

 private:
  void Session(SimConnection& c);

  mutable std::mutex mu_;
  JvcSimOptions options_;
  int sessionsStarted_ = 0;
  std::vector<std::string> operations_;
  int lensMemory_ = -1;
  std::vector<bool> dumpable_;
  std::unique_ptr<SimServer> server_;  // last: its thread uses the members above
};

}  // namespace orl::fakes
