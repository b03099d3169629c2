/*
 * Downloads the update database, and only when it verifies and parses lists its offers and keeps
 * it for the process. FetchUpdater later takes the updater's digest from that state. The mutex
 * guards only the kept database, so the download runs without it.
 */
#include "services/update_check.h"

#include <mutex>

#include "services/service_client.h"

namespace orl {

namespace {

// The process-wide update state: the last database that was verified and parsed.
std::mutex g_updateMutex;
TUpdateDatabase g_database;

}  // namespace

uint32_t OfferState(const TTarnEntry& entry, const AnsiString& serial) {
  if (entry.visibility >= 400) return entry.visibility;
  // The empty check is needed because find reports an empty string at position 0. A listed serial
  // lifts a visibility of 100 to 400, while 500 was already returned above.
  if (!serial.empty() && entry.serialNos.find(serial) != AnsiString::npos) return 400;
  return entry.visibility;
}

bool CheckForUpdates(const AnsiString& serial, std::vector<UpdateOffer>* offers) {
  offers->clear();
  Env* env = Env::Current();
  ServiceConfig config = LoadServiceConfig();
  WideString file = InstallationFile(u"TarnUpdateDB.dat");
  if (FetchUpdateFile(config, "tarnUpdate/TarnUpdateDB.dat", file, kMaxUpdateDatabaseSize) > 0) {
    Bytes data;
    TUpdateDatabase db;
    if (env->ReadFile(file, &data, kMaxUpdateDatabaseSize) && VerifyUpdateDatabase(data, config.updateKeyPem) &&
        ParseUpdateDatabase(data, &db)) {
      for (const TTarnEntry& e : db.entries) {
        if (e.type_ != TType::tTarn) continue;
        offers->push_back({e.version, OfferState(e, serial), e.changelog});
      }
      // Reached even when no entry was an offer, so the digest is kept although the check then
      // returns false.
      std::lock_guard<std::mutex> lock(g_updateMutex);
      g_database = std::move(db);
    }
  }
  if (offers->empty()) {
    env->RemoveFile(file);
    return false;
  }
  return true;
}

Bytes ExpectedUpdaterDigest() {
  std::lock_guard<std::mutex> lock(g_updateMutex);
  return g_database.updaterMd5;
}

void ResetUpdateStateForTesting() {
  std::lock_guard<std::mutex> lock(g_updateMutex);
  g_database = {};
}

}  // namespace orl
