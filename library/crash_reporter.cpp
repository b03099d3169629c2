// Failure reports of the exports.
#include "library/crash_reporter.h"

#include <atomic>

#include "platform/env.h"
#include "platform/process_init.h"

namespace orl {

namespace {

std::atomic<bool> g_endProcess{false};
std::atomic<uint32_t> g_reportCount{0};

// A report file name that differs between reports of one process and between processes
// started at different moments.
WideString ReportFileName(Env* env) {
  std::string name = "orlSettings-failure-" + std::to_string(env->NowMillis()) + "-" +
                     std::to_string(env->Random()) + "-" + std::to_string(++g_reportCount) + ".txt";
  return Utf8ToWide(name);
}

}  // namespace

void ReportExportFailure(const char* exportName, const std::string& what) noexcept {
  try {
    Env* env = Env::Current();
    std::string text = std::string("orlSettings: unexpected failure in ") + (exportName ? exportName : "?") +
                       ": " + (what.empty() ? std::string("unknown error") : what);
    env->DebugOutput(text);
    std::string dir = env->GetEnvVar(kCrashDirVariable);
    if (!dir.empty()) {
      WideString folder = Utf8ToWide(dir);
      if (!folder.empty() && folder.back() != env->PathSeparator()) folder += env->PathSeparator();
      env->WriteFileAtomic(folder + ReportFileName(env), text + "\n");
    }
  } catch (...) {
    // A reporter that cannot report stays silent rather than fail its caller.
  }
  if (g_endProcess.load()) EndProcessNow(1);
}

void SetEndProcessOnReport(bool on) noexcept { g_endProcess.store(on); }
bool EndProcessOnReport() noexcept { return g_endProcess.load(); }

}  // namespace orl
