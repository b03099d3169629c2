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
  // The new copy is fetched beside the kept one and replaces it only once verified, so a
  // failed or forged download leaves the last verified copy in place.
  WideString fresh = file + u".new";
  if (FetchUpdateFile(config, "tarnUpdate/TarnUpdateDB.dat", fresh, kMaxUpdateDatabaseSize) == 0) {
    env->RemoveFile(fresh);
    return false;
  }
  Bytes data;
  TUpdateDatabase db;
  bool verified = env->ReadFile(fresh, &data, kMaxUpdateDatabaseSize) &&
                  VerifyUpdateDatabase(data, config.updateKeyPem) && ParseUpdateDatabase(data, &db);
  if (!verified || !env->RenameFile(fresh, file)) {
    env->RemoveFile(fresh);
    return false;
  }
  for (const TTarnEntry& e : db.entries) {
    if (e.type_ != TType::tTarn) continue;
    offers->push_back({e.version, OfferState(e, serial), e.changelog});
  }
  {
    std::lock_guard<std::mutex> lock(g_updateMutex);
    g_database = std::move(db);
  }
  // A verified database that offers no renderer update is not kept.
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
