// Machine identity and random numbers on POSIX systems.
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>

#include "platform/random_sequence.h"
#include "platform/posix/posix_env.h"
#include "platform/posix/posix_files.h"

namespace orl {

namespace {
uint32_t Fnv1a(const std::string& s) {
  uint32_t h = 2166136261u;
  for (char c : s) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

uint64_t Seed() {
  auto t = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  auto w = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  return t ^ (w << 1) ^ (static_cast<uint64_t>(::getpid()) << 32);
}
}  // namespace

// The machine id stands in for the system drive's volume serial: stable across boots
// and distinct between machines. Without it, the root file system's id.
uint32_t PosixEnv::SystemVolumeSerial() {
  Bytes id;
  if (posix::ReadWholeFile("/etc/machine-id", &id, 4096)) {
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    if (!id.empty()) return Fnv1a(id);
  }
  struct statvfs vfs {};
  if (::statvfs("/", &vfs) == 0) return static_cast<uint32_t>(vfs.f_fsid ^ (static_cast<uint64_t>(vfs.f_fsid) >> 32));
  return 0;
}

uint32_t PosixEnv::Random() {
  static RandomSequence sequence(Seed());
  return sequence.Next();
}

}  // namespace orl
