// The Sony SDCP projector simulator.
#include "tests/fakes/projector_sim_sony.h"

#include <algorithm>

#include "platform/env.h"

namespace orl::fakes {

namespace {

// Builds two fixed bytes, the community, the result, the item, the data length and the data. A
// power answer with state 3 is 02 0A "SONY" 01 01 02 02 00 03.
Bytes Answer(bool ok, uint8_t hi, uint8_t lo, const Bytes& data, const std::string& community = "SONY") {
  Bytes b = Bytes("\x02\x0A", 2) + community;
  b += static_cast<char>(ok ? 0x01 : 0x00);
  b += static_cast<char>(hi);
  b += static_cast<char>(lo);
  b += static_cast<char>(data.size());
  return b + data;
}

}  // namespace

SonySim::SonySim(uint16_t port) {
  server_ = std::make_unique<SimServer>([this](SimConnection& c) { Session(c); }, port);
}

void SonySim::Configure(const SonySimOptions& options) {
  std::lock_guard<std::mutex> lock(mu_);
  options_ = options;
  // failPowerQueries and powerSequence start over with the new options; the picture position and
  // the recorded packets stay.
  powerQueries_ = 0;
}

void SonySim::SetPicturePosition(uint8_t position) {
  std::lock_guard<std::mutex> lock(mu_);
  position_ = position;
}

uint8_t SonySim::PicturePosition() const {
  std::lock_guard<std::mutex> lock(mu_);
  return position_;
}

std::vector<Bytes> SonySim::Packets() const {
  std::lock_guard<std::mutex> lock(mu_);
  return packets_;
}

void SonySim::Session(SimConnection& c) {
  SonySimOptions o;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Copied once per connection, so a later Configure takes effect from the next connection on.
    o = options_;
  }
  if (o.dropOnConnect) return;
  for (;;) {
    Bytes head, data;
    if (!c.ReadExactly(10, &head)) return;
    // The tenth header byte is the data length. Without the cast, a length of 0x80 or more could
    // turn negative where char is signed and become a huge count. A length of 0 succeeds at once
    // with empty data.
    if (!c.ReadExactly(static_cast<uint8_t>(head[9]), &data)) return;
    uint8_t type = static_cast<uint8_t>(head[6]), hi = static_cast<uint8_t>(head[7]),
            lo = static_cast<uint8_t>(head[8]);
    uint16_t item = static_cast<uint16_t>(hi << 8 | lo);
    Bytes answer;
    {
      std::lock_guard<std::mutex> lock(mu_);
      // Recorded before any check, so refused packets are listed too.
      packets_.push_back(head + data);
      if (head.compare(0, 2, "\x02\x0A") != 0) {
        answer = Answer(false, hi, lo, Bytes("\x10\x01", 2), o.community);  // invalid version
      } else if (head.compare(2, 4, o.community) != 0) {
        answer = Answer(false, hi, lo, Bytes("\x02\x01", 2), o.community);  // different community
      } else if (type == 0x01 && item == 0x0102) {
        // Failed queries advance the count as well, and so use up entries of powerSequence. With
        // failPowerQueries 1 and states {0, 3}, the first query fails and each later one gets 3;
        // the 0 is never reported.
        int query = powerQueries_++;
        uint8_t power = o.power;
        if (!o.powerSequence.empty())
          power = o.powerSequence[std::min<size_t>(static_cast<size_t>(query), o.powerSequence.size() - 1)];
        answer = query < o.failPowerQueries ? Answer(false, hi, lo, Bytes("\x01\x01", 2), o.community)
                                            : Answer(true, hi, lo, Bytes(1, '\0') + static_cast<char>(power), o.community);
      } else if (type == 0x01 && item == 0x0066) {
        answer = Answer(true, hi, lo, Bytes(1, '\0') + static_cast<char>(position_), o.community);
      } else if (type == 0x00 && item == 0x0066 && data.size() == 2) {
        // A refused set leaves the position as it was. The code goes out high byte first: 0x0201
        // becomes 02 01.
        if (o.setError) {
          answer = Answer(false, hi, lo, Bytes{static_cast<char>(o.setError >> 8), static_cast<char>(o.setError & 0xFF)},
                          o.community);
        } else {
          position_ = static_cast<uint8_t>(data[1]);
          // The position has already changed here; the loop goes on to the next packet without an
          // answer.
          if (!o.answerSets) continue;
          answer = Answer(true, hi, lo, Bytes(), o.community);
        }
        // Refused sets are delayed too, not only those carried out.
        if (o.setReplyDelayMs) Env::Current()->SleepMillis(o.setReplyDelayMs);
      } else {
        answer = Answer(false, hi, lo, Bytes("\x01\x01", 2), o.community);
      }
    }
    // Sent after the lock is released, so the pause of a split answer does not hold up the
    // getters. With silent set, packets are still recorded and sets still carried out.
    if (!o.silent) o.splitAnswers ? c.WriteSplit(answer) : c.Write(answer);
  }
}

}  // namespace orl::fakes
