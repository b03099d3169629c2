// The export boundary: the one wrapper every orlSettings_* export runs its work in.
//
// GuardedExport (name, handle, failure, work):
//   - a null handle gives `failure` at once; work does not run, outputs stay untouched;
//   - otherwise the handle's lock (FSection) is entered, work (TSettingsHandle&) runs,
//     and the lock is left again;
//   - an exception out of work is caught, the lock is left, the failure is handed to
//     the crash reporter under the export's name, and `failure` is returned.
// GuardedCall (name, failure, work) is the same for exports without a handle: no lock.
// The overloads without `failure` serve exports without a result.
//
// Nothing here throws. The lock is recursive, so an export may call another export
// for the same handle on the same thread.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "orlSettings.h"
#include "library/crash_reporter.h"
#include "library/host_handle.h"
#include "store/settings_handle.h"

namespace orl {

inline orlBool ToOrlBool(bool b) { return b ? ORL_TRUE : ORL_FALSE; }

// The description of the exception being handled; call only inside a catch block.
std::string CurrentExceptionText() noexcept;

template <class R, class Work>
R GuardedCall(const char* name, R failure, Work&& work) noexcept {
  try {
    return std::forward<Work>(work)();
  } catch (...) {
    ReportExportFailure(name, CurrentExceptionText());
    return failure;
  }
}

template <class Work>
void GuardedCall(const char* name, Work&& work) noexcept {
  try {
    std::forward<Work>(work)();
  } catch (...) {
    ReportExportFailure(name, CurrentExceptionText());
  }
}

template <class R, class Work>
R GuardedExport(const char* name, orlHandle handle, R failure, Work&& work) noexcept {
  TSettingsHandle* h = FromOrlHandle(handle);
  if (!h) return failure;
  std::string what;
  try {
    LockGuard lock(h->FSection);
    return std::forward<Work>(work)(*h);
  } catch (...) {
    what = CurrentExceptionText();
  }
  // The lock guard has released the lock by now.
  ReportExportFailure(name, what);
  return failure;
}

template <class Work>
void GuardedExport(const char* name, orlHandle handle, Work&& work) noexcept {
  TSettingsHandle* h = FromOrlHandle(handle);
  if (!h) return;
  std::string what;
  try {
    LockGuard lock(h->FSection);
    std::forward<Work>(work)(*h);
    return;
  } catch (...) {
    what = CurrentExceptionText();
  }
  ReportExportFailure(name, what);
}

}  // namespace orl
