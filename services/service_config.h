// Configuration of the online services: the web service's base address, the two
// accounts, the two RSA public keys and the enciphered archive password. None of it is
// built in, and none of it is ever logged or written anywhere.
//
// Sources, later ones overriding earlier ones:
// 1. "orlServices.ini" in the library's own folder: lines "name=value" ([sections],
//    ";" and "#" comment lines are ignored; names without regard to case);
// 2. the environment variables in parentheses below.
//
//   url              (ORL_SERVICE_URL)              base address, e.g. "https://host/"
//   dbUser           (ORL_SERVICE_DB_USER)          account of the "tarnDb/" paths
//   dbPassword       (ORL_SERVICE_DB_PASSWORD)
//   mailUser         (ORL_SERVICE_MAIL_USER)        account of "tarnMail/mail.php"
//   mailPassword     (ORL_SERVICE_MAIL_PASSWORD)
//   assistKey        (ORL_SERVICE_ASSIST_KEY)       PEM public key checking assistance records
//   updateKey        (ORL_SERVICE_UPDATE_KEY)       PEM public key checking update databases
//   archivePassword  (ORL_SERVICE_ARCHIVE_PASSWORD) base64 of the archive password signed
//                                                   with the update key's private key
//
// The two keys are given as the name of a PEM file (relative names below the library's
// folder) or as the PEM text itself.
#pragma once

#include "platform/env.h"

namespace orl {

struct ServiceConfig {
  std::string baseUrl;  // ends with "/" when set
  std::string dbUser, dbPassword;
  std::string mailUser, mailPassword;
  std::string assistKeyPem;
  std::string updateKeyPem;
  std::string archivePasswordEnciphered;  // base64 text
};

// Reads the configuration afresh (the file and the environment through Env::Current()).
ServiceConfig LoadServiceConfig();

}  // namespace orl
