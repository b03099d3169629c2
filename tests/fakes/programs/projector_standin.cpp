// A JVC or Sony projector stand-in to try the lens command and other hosts against:
// the loopback simulators of the tests as a program that serves until it is ended.
//
//   projector-standin jvc  [--port N] [--password P] [--form a|b|c] [--busy N] [--power C] [--split]
//   projector-standin sony [--port N] [--community C] [--power N] [--position N] [--error CODE] [--split]
//
// Without --port it takes an ephemeral one; it prints the port it listens on.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tests/fakes/projector_sim_jvc.h"
#include "tests/fakes/projector_sim_sony.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: projector-standin jvc [--port N] [--password P] [--form a|b|c] [--busy N] [--power C] [--split]\n"
               "       projector-standin sony [--port N] [--community C] [--power N] [--position N] [--error CODE] "
               "[--split]\n");
  return 2;
}

[[noreturn]] void Serve(uint16_t port) {
  std::printf("listening on 127.0.0.1:%u\n", static_cast<unsigned>(port));
  std::fflush(stdout);
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string kind = argv[1];
  if (kind != "jvc" && kind != "sony") return Usage();
  uint16_t port = 0;
  orl::fakes::JvcSimOptions jvc;
  orl::fakes::SonySimOptions sony;
  int position = 0;
  for (int i = 2; i < argc; ++i) {
    std::string flag = argv[i];
    if (flag == "--split") {
      jvc.splitAnswers = sony.splitAnswers = true;
      continue;
    }
    if (i + 1 >= argc) return Usage();
    std::string value = argv[++i];
    if (flag == "--port") {
      port = static_cast<uint16_t>(std::strtoul(value.c_str(), nullptr, 10));
    } else if (flag == "--password" && kind == "jvc") {
      jvc.password = value;
    } else if (flag == "--form" && kind == "jvc" && value.size() == 1 && value[0] >= 'a' && value[0] <= 'c') {
      jvc.passwordForm = value[0];
    } else if (flag == "--busy" && kind == "jvc") {
      jvc.busyGreetings = std::atoi(value.c_str());
    } else if (flag == "--power" && !value.empty()) {
      jvc.power = value[0];
      sony.power = static_cast<uint8_t>(std::atoi(value.c_str()));
    } else if (flag == "--community" && kind == "sony" && value.size() == 4) {
      sony.community = value;
    } else if (flag == "--position" && kind == "sony") {
      position = std::atoi(value.c_str());
    } else if (flag == "--error" && kind == "sony") {
      sony.setError = static_cast<uint16_t>(std::strtoul(value.c_str(), nullptr, 0));
    } else {
      return Usage();
    }
  }
  if (kind == "jvc") {
    static orl::fakes::JvcSim sim(port);
    if (!sim.port()) return std::fprintf(stderr, "projector-standin: cannot listen on port %u\n", port), 1;
    sim.Configure(jvc);
    Serve(sim.port());
  }
  static orl::fakes::SonySim sim(port);
  if (!sim.port()) return std::fprintf(stderr, "projector-standin: cannot listen on port %u\n", port), 1;
  sim.Configure(sony);
  sim.SetPicturePosition(static_cast<uint8_t>(position));
  Serve(sim.port());
}
