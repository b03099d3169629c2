// A Sony projector speaking SDCP on 127.0.0.1 for tests. It answers gets of the power
// status (0x0102) and the picture position (0x0066) and takes sets of the picture
// position, recording every byte and every packet it receives.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/fakes/projector_sim_server.h"

namespace orl::fakes {

struct SonySimOptions {
  uint8_t power = 3;              // 3: on; anything else: standby, cooling...
  int failPowerQueries = 0;       // the first n power queries get a failure answer
  bool dropOnConnect = false;     // close every connection right after accepting it
  bool silent = false;            // accept, read, never answer
  bool answerSets = true;         // false: a set is carried out but never answered
  std::string community = "SONY"; // requests with another one get error 0x0201
  // Successive power queries get these states, the last one repeated (empty: power).
  std::vector<uint8_t> powerSequence;
  uint16_t setError = 0;          // non-zero: a set is answered with this error code
  uint32_t setReplyDelayMs = 0;   // clock time before a set is answered
  bool splitAnswers = false;      // every answer in two segments, a real pause between them
};

class SonySim {
 public:
  explicit SonySim(uint16_t port = 0);  // 0: an ephemeral port
  uint16_t port() const { return server_->port(); }
  void Configure(const SonySimOptions& options);
  // The picture position the projector stands at.
  void SetPicturePosition(uint8_t position);
  uint8_t PicturePosition() const;

  // Every packet received, in order.
  std::vector<Bytes> Packets() const;
  Bytes Received() const { return server_->Received(); }
  size_t ConnectionCount() const { return server_->ConnectionCount(); }

 private:
  void Session(SimConnection& c);

  mutable std::mutex mu_;
  SonySimOptions options_;
  int powerQueries_ = 0;
  uint8_t position_ = 0;
  std::vector<Bytes> packets_;
  std::unique_ptr<SimServer> server_;  // last: its thread uses the members above
};

}  // namespace orl::fakes
