// The JVC projector simulator.
#include "tests/fakes/projector_sim_jvc.h"

#include <chrono>
#include <thread>

#include "platform/env.h"
#include "platform/secret_memory.h"
#include "platform/sha256.h"

namespace orl::fakes {

namespace {

// Leaves out the closing 0x0A, which callers add themselves; that lets Session send a truncated
// acknowledgement.
Bytes Frame(char lead, const Bytes& command) { return Bytes(1, lead) + "\x89\x01" + command; }

// What follows "PJREQ_" for the password in the projector's form.
Bytes PasswordPayload(const Bytes& password, char form) {
  // A password of 4 bytes gets 6 NULs, while one of 10 or more goes unpadded. In the line below, a
  // form other than 'a' or 'c' counts as 'b'.
  if (form == 'a') return password + Bytes(password.size() < 10 ? 10 - password.size() : 0, '\0');
  return Sha256Hex(password + (form == 'c' ? "JVCKWPJ" : "JVCKW"));
}

}  // namespace

JvcSim::JvcSim(uint16_t port) {
  server_ = std::make_unique<SimServer>([this](SimConnection& c) { Session(c); }, port);
}

void JvcSim::Configure(const JvcSimOptions& options) {
  std::lock_guard<std::mutex> lock(mu_);
  options_ = options;
  // Busy and wrong greetings are counted afresh from the next session; the recorded operations and
  // the lens memory stay.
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

std::vector<bool> JvcSim::DumpableAtSessionRequests() const {
  std::lock_guard<std::mutex> lock(mu_);
  return dumpable_;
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
  auto write = [&](const Bytes& answer) { return o.splitAnswers ? c.WriteSplit(answer) : c.Write(answer); };
  if (o.busyGreetings < 0 || session < o.busyGreetings) {
    write("PJ_NG");
    c.DrainUntilClosed();
    return;
  }
  int greeted = session - (o.busyGreetings > 0 ? o.busyGreetings : 0);
  bool wrong = o.wrongGreetingSessions < 0 || greeted < o.wrongGreetingSessions;
  write(wrong ? Bytes("PJERR") : o.greeting);
  Bytes in;
  if (!c.ReadExactly(5, &in) || in != "PJREQ") return;
  {
    std::lock_guard<std::mutex> lock(mu_);
    dumpable_.push_back(ProcessMayDump());
  }
  if (!o.password.empty()) {
    Bytes rest;
    c.ReadAvailable(&rest, 1 + 64);
    if (rest != "_" + PasswordPayload(o.password, o.passwordForm)) {
      write("PJNAK");
      c.DrainUntilClosed();
      return;
    }
  }
  write("PJACK");
  if (!c.ReadUntil('\x0A', &in)) return;
  if (in.size() < 4 || in.compare(1, 2, "\x89\x01") != 0) return;
  Bytes command = in.substr(3, in.size() - 4);
  if (in[0] == '\x3F') {
    if (o.hasReferenceAnswer) {
      write(o.referenceAnswer);
    } else {
      Bytes ack = Frame('\x06', command) + '\x0A';
      Bytes response = Frame('\x40', command) + o.power + '\x0A';
      if (o.splitReference) {
        write(ack);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // keeps the two answers apart
        write(response);
      } else {
        write(ack + response);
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
      write(ack);
    }
  }
  c.DrainUntilClosed();
}

}  // namespace orl::fakes
