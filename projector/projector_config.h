// What the projectors of one installation ask of the client beyond their address: a
// JVC network password and the form of the session request that carries it, a Sony
// community. Kept outside the settings tree, beside the online services'
// configuration, and never logged or written anywhere by the library.
//
// The file is "orlProjectors.ini" in the library's own folder, or the file named by the
// environment variable ORL_PROJECTOR_CONFIG. One section per projector address, names
// without regard to case, lines beginning with ";" or "#" ignored; a value is the rest
// of its line, blanks around it removed:
//
//   [192.168.1.20]
//   password=secret12
//   passwordForm=auto
//   [192.168.1.21]
//   community=SONY
//
// password is the JVC network password, passwordForm one of auto, padded, sha256 and
// sha256pj (see JvcPasswordForm), community the Sony SDCP community (four characters).
#pragma once

#include <string>

#include "platform/secret_memory.h"
#include "projector/jvc_session_memory.h"

namespace orl {

// Holds the process out of core dumps for as long as it lives (SecretHold) and wipes
// its texts when it ends.
struct ProjectorSecrets {
  std::string password;  // empty: none
  JvcPasswordForm form = JvcPasswordForm::kAuto;
  std::string community;  // empty: "SONY"
  SecretHold hold;

  ProjectorSecrets() = default;
  ProjectorSecrets(const ProjectorSecrets&) = default;
  ProjectorSecrets& operator=(const ProjectorSecrets&) = default;
  ~ProjectorSecrets() {
    WipeString(&password);
    WipeString(&community);
  }
};

// The entry of a dotted-decimal address, read afresh through Env::Current(); empty
// fields when there is no file, no section or no such line. A file longer than
// kMaxConfigFile, or a device, is not read. A file that other users may read is used
// but reported on the debugger channel at every read, since it holds passwords. A section is found by its
// address in canonical form ("192.168.001.020" names 192.168.1.20).
ProjectorSecrets LoadProjectorSecrets(const std::string& address);

// "auto", "padded", "sha256", "sha256pj" (without regard to case). False for any other text.
bool ParseJvcPasswordForm(const std::string& text, JvcPasswordForm* form);

}  // namespace orl
