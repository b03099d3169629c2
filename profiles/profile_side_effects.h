// What profile activation does outside the tree: command lines, lens-memory requests
// and the remembered lens-memory profile.
//
// Activation and the reset after a load reach the projector control and the lens-
// memory enabled flag only through these functions, so that tests can watch the
// requests (and switch the flag, which the process cannot clear) with
// SetLensMemoryHooksForTesting. All functions are safe to call under the handle's
// lock; none reports failure to its caller.
#pragma once

#include <functional>

#include "platform/env.h"

namespace orl {

// Starts commandLine as a hidden process without waiting for it (Env::StartHiddenProcess).
// A failure to start is ignored; an empty command line starts nothing.
void RunProfileCommand(const WideString& commandLine);

// Whether lens-memory handling is enabled for this process.
bool ProfileLensMemoryEnabled();

// Queues a lens-memory recall for the projector control (RequestLensMemory).
void RequestProfileLensMemory(const AnsiString& type, const AnsiString& address, int number);

// The registry value "LastLensMemoryProfile" under HKEY_CURRENT_USER
// "Software\Kelbrin\Orlenta" (REG_SZ): the id of the profile last activated with
// lens-memory handling in an active device. Read returns false when the value is
// missing; its text ends at the first NUL.
bool ReadLastLensMemoryProfile(AnsiString* profileId);
void WriteLastLensMemoryProfile(const AnsiString& profileId);

struct LensMemoryHooks {
  std::function<bool()> enabled;
  std::function<void(const AnsiString& type, const AnsiString& address, int number)> request;
};
// Replaces the enabled flag and the request of the projector control; an empty hooks
// object restores them. Tests only; not thread-safe.
void SetLensMemoryHooksForTesting(LensMemoryHooks hooks);

}  // namespace orl
