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
  // A third field that nothing vouches for (not base64, shorter than a signed block, a
  // bad signature, a key stored without signing) gives an empty third text; the date
  // and the first key still come back.
  if (!f3.empty()) {
    Bytes decoded, verified;
    if (Base64Decode(f3, &decoded) && decoded.size() >= kSignedBlock) {
      RsaRecovery r = RsaRecoverType1(config.assistKeyPem, decoded.substr(0, kSignedBlock));
      // The signed message is the key's first kSignedPrefix bytes: exactly that many when
      // more of the key follows the block, at most that many when none does, with the
      // padding filling the rest of the block. Bytes after a shorter message would let a
      // key with a small public exponent be forged without the private key.
      bool more = decoded.size() > kSignedBlock;
      bool length = more ? r.message.size() == kSignedPrefix : r.message.size() <= kSignedPrefix;
      if (r.wellFormed && length) verified = r.message + decoded.substr(kSignedBlock);
    }
    f3 = std::move(verified);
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
