// Exports: the appliance's online services.
#include <cstring>

#include "library/settings_rebuild.h"
#include "store/settings_blob.h"
#include "services/assistance.h"
#include "services/settings_backup.h"
#include "services/support_mail.h"
#include "services/update_check.h"
#include "services/updater_install.h"
#include "services/service_client.h"
#include "library/export_boundary.h"

using namespace orl;

namespace {

// A null pointer reads as an empty string, so the exports below can pass a host's null texts on; a
// null backup name, for example, empties a slot just as an empty one does.
AnsiString Text(const char* s) { return s ? AnsiString(s) : AnsiString(); }

// The load sequence's steps for the restores.
const RestoreSteps& LoadSequenceSteps() {
  static const RestoreSteps steps{&ReadSettingsBlob, &BuildDefaultTree, [](TSettingsHandle& h, MonitorHandle monitor) {
                                    TakeLoadedTree(h, static_cast<orlMonitor>(monitor));
                                  }};
  return steps;
}

// The settings blob as orlSettings_Export gives it, copied under the handle's lock
// alone: the store's network request or file write runs without it. Empty when the
// export would give nothing.
SettingsBlobSource LockedSettingsBlob(orlHandle handle) {
  return [handle] {
    TSettingsHandle* h = FromOrlHandle(handle);
    if (!h) return Bytes();
    LockGuard lock(h->FSection);
    const Bytes& blob = CurrentSettingsBlob(*h);
    return blob.size() <= static_cast<size_t>(INT32_MAX) ? blob : Bytes();
  };
}

// A caller-freed copy of bytes with one NUL more at the end; null when empty.
char* CallerText(const Bytes& bytes) {
  if (bytes.empty()) return nullptr;
  // The copy does not write the extra byte, so the closing NUL relies on AllocCallerMemory handing
  // out zeroed memory.
  char* p = static_cast<char*>(AllocCallerMemory(bytes.size() + 1));
  if (p) std::memcpy(p, bytes.data(), bytes.size());
  return p;
}

// A caller-freed UTF-16 text with its NUL; null when empty or out of memory.
orlChar* CallerWideText(const WideString& text) {
  if (text.empty()) return nullptr;
  // Sizes are in bytes while text.size() counts UTF-16 units: a text of 3 units gets 8 bytes, of
  // which 6 are copied and the last 2 must already be zero.
  auto* p = static_cast<orlChar*>(AllocCallerMemory((text.size() + 1) * sizeof(orlChar)));
  if (p) std::memcpy(p, text.data(), text.size() * sizeof(orlChar));
  return p;
}

// Hands the offers to the caller in three caller-freed arrays. False, with nothing
// allocated, when memory runs out.
bool OffersToCaller(const std::vector<UpdateOffer>& offers, int32_t* count, orlTarnVersion** versions,
                    uint32_t** states, orlChar*** changeLogs) {
  // At least one offer is expected here: CheckForUpdates returns false for an empty list, so the
  // arrays are not requested with a size of 0.
  size_t n = offers.size();
  auto* v = static_cast<orlTarnVersion*>(AllocCallerMemory(n * sizeof(orlTarnVersion)));
  auto* s = static_cast<uint32_t*>(AllocCallerMemory(n * sizeof(uint32_t)));
  auto* c = static_cast<orlChar**>(AllocCallerMemory(n * sizeof(orlChar*)));
  bool ok = v && s && c;
  // The loop ends at the first text that cannot be allocated, because ok is part of its condition.
  for (size_t i = 0; ok && i < n; ++i) {
    std::memcpy(v[i].part, offers[i].version.part, sizeof(v[i].part));
    s[i] = offers[i].state;
    c[i] = CallerWideText(offers[i].changelog);
    // A null text counts as a failure only when there was something to copy; an offer with an
    // empty changelog leaves a null entry in the array, which the caller must expect.
    ok = c[i] || offers[i].changelog.empty();
  }
  if (!ok) {
    // Entries the loop above never reached are passed on as well, so this relies on the array
    // starting out zeroed and on FreeCallerMemory accepting null.
    for (size_t i = 0; c && i < n; ++i) FreeCallerMemory(c[i]);
    FreeCallerMemory(v);
    FreeCallerMemory(s);
    FreeCallerMemory(c);
    return false;
  }
  *count = int32_t(n);
  *versions = v;
  *states = s;
  *changeLogs = c;
  return true;
}

}  // namespace

extern "C" {

ORL_API char* ORL_CALL orlSettings_CheckProfile2(const char* serialNumber) {
  return GuardedCall("orlSettings_CheckProfile2", static_cast<char*>(nullptr), [&]() -> char* {
    std::optional<Bytes> record = FetchAssistanceRecord(Text(serialNumber));
    // A missing record and an empty one look the same to the caller, since CallerText turns empty
    // bytes into null.
    return record ? CallerText(*record) : nullptr;
  });
}

ORL_API orlBool ORL_CALL orlSettings_CheckProfile3(const char* serialNumber, const char* assistDate,
                                                   const char* assistKey1, const char* assistKey2,
                                                   const char* privateKey) {
  return GuardedCall("orlSettings_CheckProfile3", ORL_FALSE, [&] {
    return ToOrlBool(StoreAssistanceRecord(Text(serialNumber), Text(assistDate), Text(assistKey1), Text(assistKey2),
                                           Text(privateKey)));
  });
}

ORL_API orlBool ORL_CALL orlSettings_CheckProfile4(const char* serialNumber, int32_t* count,
                                                   orlTarnVersion** versions, uint32_t** states,
                                                   orlChar*** changeLogs) {
  return GuardedCall("orlSettings_CheckProfile4", ORL_FALSE, [&] {
    // All four outputs are required. They are cleared before the check starts, and OffersToCaller
    // sets them only on success, so after a failure the count is 0, the arrays are null and the
    // caller has nothing to free.
    if (!count || !versions || !states || !changeLogs) return ORL_FALSE;
    *count = 0;
    *versions = nullptr;
    *states = nullptr;
    *changeLogs = nullptr;
    std::vector<UpdateOffer> offers;
    if (!CheckForUpdates(Text(serialNumber), &offers)) return ORL_FALSE;
    return ToOrlBool(OffersToCaller(offers, count, versions, states, changeLogs));
  });
}

// Needs an earlier orlSettings_CheckProfile4 in the same process that verified the database:
// FetchUpdater compares against the digest kept from it and returns false when there is none.
ORL_API orlBool ORL_CALL orlSettings_CheckProfile5(void) {
  return GuardedCall("orlSettings_CheckProfile5", ORL_FALSE, [] { return ToOrlBool(FetchUpdater()); });
}

ORL_API orlBool ORL_CALL orlSettings_CheckProfile6(orlHandle handle, const char* serialNumber, int32_t slotIndex,
                                                   const char* backupName, int32_t store, orlMonitor monitor) {
  if (!handle) return ORL_FALSE;
  if (store) {
    // Storing holds the lock only while it copies the blob.
    return GuardedCall("orlSettings_CheckProfile6", ORL_FALSE, [&] {
      return ToOrlBool(StoreBackupSlot(LockedSettingsBlob(handle), Text(serialNumber), slotIndex, Text(backupName)));
    });
  }
  return GuardedExport("orlSettings_CheckProfile6", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    return ToOrlBool(RestoreBackupSlot(h, Text(serialNumber), slotIndex, monitor, LoadSequenceSteps()));
  });
}

ORL_API char* ORL_CALL orlSettings_CheckProfile7(const char* serialNumber) {
  return GuardedCall("orlSettings_CheckProfile7", static_cast<char*>(nullptr), [&] {
    // The service's answer is handed over as it came, without parsing; an empty answer becomes
    // null.
    return CallerText(PostToService(LoadServiceConfig(), "tarnDb/getSettingsInfos16.php",
                                    {TextField("serialNumber", Text(serialNumber))}, ServiceAccount::Database));
  });
}

ORL_API orlBool ORL_CALL orlSettings_CheckProfile8(orlHandle handle, const char* fileName, int32_t store,
                                                   orlMonitor monitor) {
  if (!handle) return ORL_FALSE;
  WideString path = AnsiToWide(Text(fileName));
  if (store) {
    return GuardedCall("orlSettings_CheckProfile8", ORL_FALSE,
                       [&] { return ToOrlBool(StoreBackupFile(LockedSettingsBlob(handle), path)); });
  }
  return GuardedExport("orlSettings_CheckProfile8", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    return ToOrlBool(RestoreBackupFile(h, path, monitor, LoadSequenceSteps()));
  });
}

// attachments is a single string with "|" between the paths, so "a.txt|b.txt" sends two files in
// one archive.
ORL_API orlBool ORL_CALL orlSettings_CheckProfile11(const char* subject, const char* body, const char* attachments,
                                                    const char* archiveName) {
  return GuardedCall("orlSettings_CheckProfile11", ORL_FALSE, [&] {
    return ToOrlBool(SendSupportMail(Text(subject), Text(body), Text(attachments), Text(archiveName)));
  });
}

}  // extern "C"
