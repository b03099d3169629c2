// The Env the projector tests install: a manual clock, port routing to the loopback
// simulators, and time-outs that cost the test only a fraction of a second.
//
// - NowMillis/TickCount read a counter that only SleepMillis (from any thread) and
//   timed-out receives advance; SleepMillis returns at once and is recorded per thread.
// - TcpConnect is recorded, sends the default projector ports wherever RoutePort says,
//   and wraps the real connection: a receive that finds nothing within a short real
//   wait counts as a full time-out and advances the clock by the time-out asked for.
// - The "lensMemoryHack" marker and HKCU "EnableLanAccess" are switchable, and so are
//   environment variables (the projector configuration file's name).
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/env_wrapper.h"

namespace orl::testing {

class ProjectorTestEnv : public EnvWrapper {
 public:
  // Real time a receive waits for a peer that stays silent.
  static constexpr uint32_t kRealReceiveWaitMs = 250;

  struct Sleep {
    std::thread::id thread;
    uint32_t ms;
  };
  struct Connect {
    std::string address;
    uint16_t port;
  };

  uint64_t NowMillis() override { return now_.load(); }
  uint32_t TickCount() override { return static_cast<uint32_t>(now_.load()); }
  void SleepMillis(uint32_t ms) override {
    {
      std::lock_guard<std::mutex> lock(mu_);
      sleeps_.push_back({std::this_thread::get_id(), ms});
    }
    now_ += ms;
  }
  void Advance(uint64_t ms) { now_ += ms; }

  // Lines on the debugger channel, kept here instead of shown.
  void DebugOutput(const std::string& text) override {
    std::lock_guard<std::mutex> lock(mu_);
    debugLines_.push_back(text);
  }
  std::vector<std::string> DebugLines() {
    std::lock_guard<std::mutex> lock(mu_);
    return debugLines_;
  }

  void RoutePort(uint16_t from, uint16_t to) {
    std::lock_guard<std::mutex> lock(mu_);
    routes_[from] = to;
  }

  std::unique_ptr<TcpConnection> TcpConnect(const std::string& ipv4, uint16_t port, uint32_t timeoutMs) override {
    uint16_t target = port;
    {
      std::lock_guard<std::mutex> lock(mu_);
      connects_.push_back({ipv4, port});
      auto it = routes_.find(port);
      if (it != routes_.end()) target = it->second;
    }
    auto inner = EnvWrapper::TcpConnect(ipv4, target, timeoutMs);
    if (!inner) return nullptr;
    return std::make_unique<ClockedConnection>(std::move(inner), this);
  }

  std::unique_ptr<ThreadHandle> StartThread(std::function<void()> fn, bool holdsModule) override {
    if (failThreads_) return nullptr;
    return EnvWrapper::StartThread(std::move(fn), holdsModule);
  }
  void SetThreadsFail(bool fail) { failThreads_ = fail; }

  WideString ModuleFolder() override { return u"projector-test-module"; }
  bool FileExists(const WideString& path) override {
    if (path == ModuleFolder() + PathSeparator() + u"lensMemoryHack") return marker_.load();
    return EnvWrapper::FileExists(path);
  }
  void SetMarker(bool present) { marker_ = present; }

  // Environment variables the engine reads; the others come from the process.
  void SetEnvVar(const std::string& name, const std::string& value) {
    std::lock_guard<std::mutex> lock(mu_);
    vars_[name] = value;
  }
  std::string GetEnvVar(const char* name) override {
    {
      std::lock_guard<std::mutex> lock(mu_);
      auto it = vars_.find(name);
      if (it != vars_.end()) return it->second;
    }
    return EnvWrapper::GetEnvVar(name);
  }

  std::vector<uint32_t> SleepsOn(std::thread::id thread) const {
    std::lock_guard<std::mutex> lock(mu_);
    std::vector<uint32_t> out;
    for (const Sleep& s : sleeps_)
      if (s.thread == thread) out.push_back(s.ms);
    return out;
  }
  std::vector<Connect> Connects() const {
    std::lock_guard<std::mutex> lock(mu_);
    return connects_;
  }
  void ClearRecords() {
    std::lock_guard<std::mutex> lock(mu_);
    sleeps_.clear();
    connects_.clear();
  }

 private:
  class ClockedConnection final : public TcpConnection {
   public:
    ClockedConnection(std::unique_ptr<TcpConnection> inner, ProjectorTestEnv* env)
        : inner_(std::move(inner)), env_(env) {}
    bool Send(const Bytes& data) override { return inner_->Send(data); }
    bool Receive(Bytes* out, size_t maxBytes, uint32_t timeoutMs) override {
      uint32_t wait = timeoutMs < kRealReceiveWaitMs ? timeoutMs : kRealReceiveWaitMs;
      auto start = std::chrono::steady_clock::now();
      if (inner_->Receive(out, maxBytes, wait)) return true;
      auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      // A closed connection fails at once; only a real wait stands for the full time-out.
      if (waited.count() + 10 >= static_cast<long long>(wait)) env_->Advance(timeoutMs);
      return false;
    }

   private:
    std::unique_ptr<TcpConnection> inner_;
    ProjectorTestEnv* env_;
  };

  std::atomic<uint64_t> now_{1'000'000};
  std::atomic<bool> marker_{false};
  std::atomic<bool> failThreads_{false};
  std::vector<std::string> debugLines_;
  mutable std::mutex mu_;
  std::vector<Sleep> sleeps_;
  std::vector<Connect> connects_;
  std::map<uint16_t, uint16_t> routes_;
  std::map<std::string, std::string> vars_;
};

// Waits (real time, at most a few seconds) until done() holds, for what a simulator
// records after the engine has stopped waiting for it. Returns done().
template <class Done>
bool WaitUntil(Done done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return done();
}

// Bytes from a list of values, for exact wire comparisons.
inline Bytes B(std::initializer_list<int> bytes) {
  Bytes b;
  for (int v : bytes) b += static_cast<char>(v);
  return b;
}

}  // namespace orl::testing
