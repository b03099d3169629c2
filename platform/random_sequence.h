// A SplitMix64 sequence over an atomic counter: a fast, lock-free source of
// well-spread 32-bit numbers for identifiers and names (not for cryptography).
#pragma once

#include <atomic>
#include <cstdint>

namespace orl {

class RandomSequence {
 public:
  // seed: any bits that differ between runs (clocks, the process id).
  explicit RandomSequence(uint64_t seed) : state_(Mix(seed)) {}
  // Safe for concurrent use.
  uint32_t Next() {
    uint64_t s = state_.fetch_add(0x9E3779B97F4A7C15ull, std::memory_order_relaxed);
    return static_cast<uint32_t>(Mix(s) >> 32);
  }

 private:
  static uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
  }
  std::atomic<uint64_t> state_;
};

}  // namespace orl
