// The JVC projector simulator.
#include "tests/fakes/projector_sim_jvc.h"

#include <chrono>
#include <thread>

#include "platform/env.h"

namespace orl::fakes {

namespace {

Bytes Frame(char lead, const Bytes& command) { return Bytes(1, lead) + "\x89\x01" + command; }

}  // namespace

JvcSim::JvcSim() { server_ = std::make_unique<SimServer>([this](SimConnection& c) { Session(c); }); }

void JvcSim::Configure(const JvcSimOptions& options) {
  std::lock_guard<std::mutex> lock(mu_);
  options_ = options;
  sessionsStarted_ = 0;
}

JvcSimOptions JvcSim::Options() const {
  std::lock_guard<std::mutex> lock(mu_);
  return options_;
}

std::vector<std::string> JvcSim::Operations() const {
  std::lock_guard<std::mutex> lock(mu_);
  return operations_;
}

int JvcSim::LensMemory() const {
  std::lock_guard<std::mutex> lock(mu_);
  return lensMemory_;
}

void JvcSim::Session(SimConnection& c) {
  JvcSimOptions o;
  int session;
  {
    std::lock_guard<std::mutex> lock(mu_);
    o = options_;
    session = sessionsStarted_++;
  }
  if (o.dropOnConnect) return;
  if (o.silent) {
    c.DrainUntilClosed();
    return;
  }
  bool wrong = o.wrongGreetingSessions < 0 || session < o.wrongGreetingSessions;
  c.Write(wrong ? Bytes("PJ_NG") : o.greeting);
  Bytes in;
  if (!c.ReadExactly(5, &in) || in != "PJREQ") return;
  c.Write("PJACK");
  if (!c.ReadUntil('\x0A', &in)) return;
  if (in.size() < 4 || in.compare(1, 2, "\x89\x01") != 0) return;
  Bytes command = in.substr(3, in.size() - 4);
  if (in[0] == '\x3F') {
    if (o.hasReferenceAnswer) {
      c.Write(o.referenceAnswer);
    } else {
      Bytes ack = Frame('\x06', command) + '\x0A';
      Bytes response = Frame('\x40', command) + o.power + '\x0A';
      if (o.splitReference) {
        c.Write(ack);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // keeps the two answers apart
        c.Write(response);
      } else {
        c.Write(ack + response);
      }
    }
  } else if (in[0] == '\x21') {
    {
      std::lock_guard<std::mutex> lock(mu_);
      operations_.push_back(command);
      if (command.size() == 5 && command.compare(0, 4, "INML") == 0) lensMemory_ = command[4] - '0';
    }
    if (o.ackOperations) {
      if (o.ackDelayMs) Env::Current()->SleepMillis(o.ackDelayMs);
      Bytes ack = Frame('\x06', command.substr(0, 2));
      if (!o.truncatedAck) ack += '\x0A';
      c.Write(ack);
    }
  }
  c.DrainUntilClosed();
}

}  // namespace orl::fakes
