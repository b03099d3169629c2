#include "services/assistance.h"

#include "services/base64.h"
#include "services/rsa_pkcs1.h"
#include "services/service_client.h"

namespace orl {

namespace {

constexpr size_t kSignedBlock = 256;  // 2048-bit keys
constexpr size_t kSignedPrefix = 100;

}  // namespace

std::optional<Bytes> FetchAssistanceRecord(const AnsiString& serial) {
  ServiceConfig config = LoadServiceConfig();
  Bytes answer = PostToService(config, "tarnDb/getAssist.php", {TextField("serialNumber", serial)},
                               ServiceAccount::Database);
  size_t first = answer.find('\0');
  size_t second = first == Bytes::npos ? Bytes::npos : answer.find('\0', first + 1);
  if (second == Bytes::npos || answer.find('\0', second + 1) != Bytes::npos) return std::nullopt;
  Bytes f1 = answer.substr(0, first), f2 = answer.substr(first + 1, second - first - 1);
  Bytes f3 = answer.substr(second + 1);
  if (!f3.empty()) {
    Bytes decoded;
    if (!Base64Decode(f3, &decoded) || decoded.size() < kSignedBlock) return std::nullopt;
    RsaRecovery r = RsaRecoverType1(config.assistKeyPem, decoded.substr(0, kSignedBlock));
    // Only a well-formed signature vouches for the key.
    f3 = r.wellFormed ? r.message + decoded.substr(kSignedBlock) : Bytes();
  }
  Bytes record = f1;
  record += '\0';
  record += f2;
  record += '\0';
  record += f3;
  record += '\0';
  return record;
}

bool StoreAssistanceRecord(const AnsiString& serial, const AnsiString& date, const AnsiString& key1,
                           const AnsiString& key2, const std::string& privateKeyPem) {
  AnsiString sentKey2 = key2;
  if (!key2.empty() && !privateKeyPem.empty()) {
    Bytes signature = RsaSignType1(privateKeyPem, key2.substr(0, kSignedPrefix));
    if (signature.empty()) return false;
    sentKey2 = Base64Encode(signature + (key2.size() > kSignedPrefix ? key2.substr(kSignedPrefix) : Bytes()));
  }
  ServiceConfig config = LoadServiceConfig();
  std::vector<FormField> fields = {TextField("serialNumber", serial), TextField("assistDate", date),
                                   TextField("assistKey1", key1), TextField("assistKey2", sentKey2)};
  return PostToService(config, "tarnDb/setAssist.php", fields, ServiceAccount::Database) == "success";
}

}  // namespace orl
