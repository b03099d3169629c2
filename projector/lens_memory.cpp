// The process-wide lens-memory state and its worker thread.
#include "projector/lens_memory.h"

#include <atomic>
#include <memory>

#include "platform/env.h"
#include "platform/process_init.h"
#include "projector/jvc_session_memory.h"
#include "projector/lens_memory_recall.h"
#include "projector/projector_config.h"

namespace orl {

namespace {

struct Request {
  std::string type;  // empty: none
  std::string address;
  uint8_t number = 0;

  bool operator==(const Request&) const = default;
};

struct LensMemoryState {
  RecursiveLock lock;  // guards pending, last and worker
  Request pending;
  Request last;
  std::unique_ptr<ThreadHandle> worker;

  std::atomic<bool> reset{false};
  std::atomic<bool> repeat{false};
  std::atomic<bool> enabled{false};

  RecursiveLock callbackLock;  // keeps callback and context together
  LensMemoryCallback callback = nullptr;
  uint64_t context = 0;
};

// Created on first use and never destroyed: a worker killed at process exit may still
// hold the lock, so it must outlive every static destructor.
LensMemoryState& State() {
  static LensMemoryState* state = new LensMemoryState();
  return *state;
}

void Notify(bool activating) {
  LensMemoryState& s = State();
  LensMemoryCallback callback;
  uint64_t context;
  {
    LockGuard guard(s.callbackLock);
    callback = s.callback;
    context = s.context;
  }
  if (callback) callback(context, activating ? -1 : 0);
}

// Takes the pending request if it must run. When nothing must run the worker forgets
// its own thread handle while it still holds the lock, so a request that arrives
// afterwards starts a new worker.
bool TakeRequest(Request* job) {
  LensMemoryState& s = State();
  LockGuard guard(s.lock);
  bool run = false;
  if (!s.pending.type.empty()) {
    // The reset flag is consumed only together with a pending request, so a reset that
    // arrives while an activation runs still applies to the request that follows it.
    bool reset = s.reset.exchange(false);
    run = reset || s.repeat.load() || !(s.pending == s.last);
    if (run) s.last = s.pending;
  }
  *job = s.pending;
  s.pending = Request();
  if (!run) s.worker.reset();
  return run;
}

void Execute(const Request& job) {
  // The projector's password or community, read afresh for every recall.
  ProjectorSecrets secrets = LoadProjectorSecrets(job.address);
  LensRecallOptions options;
  options.jvc.password = secrets.password;
  options.jvc.form = secrets.form;
  if (!secrets.community.empty()) options.community = secrets.community;
  if (job.type == "SonyProjector")
    RecallSonyLensMemory(job.address, job.number, Notify, options);
  else
    RecallJvcLensMemory(job.address, job.number, Notify, options);
  // The password goes with options.jvc and secrets; the community is wiped here.
  WipeString(&options.community);
}

void WorkerMain() {
  Request job;
  while (TakeRequest(&job)) {
    Execute(job);
    Env::Current()->SleepMillis(1000);
  }
}

bool LanAccessEnabled() {
  Bytes data;
  RegistryType type = RegistryType::None;
  if (!Env::Current()->RegReadValue(RegistryHive::CurrentUser, u"Software\\Kelbrin\\kelHcCtrl", u"EnableLanAccess",
                                    &data, &type))
    return false;
  if (data.size() != 4) return false;
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(data[i]);
  return v == 1;
}

void ForgetRequests(LensMemoryState& s) {
  {
    LockGuard guard(s.lock);
    s.pending = Request();
    s.last = Request();
  }
  s.reset = false;
}

}  // namespace

void LensMemoryProcessInit() {
  LensMemoryState& s = State();
  ForgetRequests(s);
  ForgetJvcSessions();
  Env* env = Env::Current();
  WideString folder = env->ModuleFolder();
  s.repeat = !folder.empty() && env->FileExists(folder + env->PathSeparator() + u"lensMemoryHack");
  if (ProcessHasModule(u"TarnRender.exe") || LanAccessEnabled()) StartSockets();
}

void LensMemoryProcessShutdown() {
  LensMemoryState& s = State();
  ForgetRequests(s);
  s.repeat = false;
  s.enabled = false;
  RegisterLensMemoryCallback(nullptr, 0);
}

void RequestLensMemory(const std::string& type, const std::string& address, int number) {
  LensMemoryState& s = State();
  LockGuard guard(s.lock);
  s.pending = Request{type, address, static_cast<uint8_t>(number)};
  // When the thread cannot be started the request stays pending for the next call.
  if (!s.worker) s.worker = Env::Current()->StartThread(WorkerMain, /*holdsModule=*/true);
}

void EnableLensMemoryHandling() { State().enabled = true; }
bool LensMemoryHandlingEnabled() { return State().enabled.load(); }

void ResetLensMemory() { State().reset = true; }

void RegisterLensMemoryCallback(LensMemoryCallback callback, uint64_t context) {
  LensMemoryState& s = State();
  LockGuard guard(s.callbackLock);
  s.callback = callback;
  s.context = context;
}

bool LensMemoryWorkerRunning() {
  LensMemoryState& s = State();
  LockGuard guard(s.lock);
  return s.worker != nullptr;
}

}  // namespace orl
