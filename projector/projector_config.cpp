// Reading the projector entries of the installation.
#include "projector/projector_config.h"

#include <cctype>
#include <vector>

#include "platform/env.h"
#include "platform/ini_text.h"
#include "projector/ipv4_address.h"

namespace orl {

namespace {

// Finds the projector configuration file and reads from it the password, password form and
// community for one address. The environment variable takes precedence over the file beside the
// library, and an empty variable counts as unset. Nothing is cached, so an edited file takes
// effect at the next load.
WideString ConfigPath(Env* env) {
  std::string named = env->GetEnvVar("ORL_PROJECTOR_CONFIG");
  if (!named.empty()) return Utf8ToWide(named);
  return env->ModuleFolder() + env->PathSeparator() + u"orlProjectors.ini";
}

// At every read (a recall): the passwords in the file are open to every user who may read it.
void WarnWhenOthersMayRead(Env* env, const WideString& path) {
  if (!env->ReadableByOthers(path)) return;
  env->DebugOutput("orlSettings: the projector configuration \"" + WideToUtf8(path) +
                   "\" can be read by other users, so its passwords are theirs too; make it readable by its owner only.");
}

}  // namespace

bool ParseJvcPasswordForm(const std::string& text, JvcPasswordForm* form) {
  static const struct {
    const char* name;
    JvcPasswordForm form;
  } kForms[] = {{"auto", JvcPasswordForm::kAuto},
                {"padded", JvcPasswordForm::kPadded},
                {"sha256", JvcPasswordForm::kSha256},
                {"sha256pj", JvcPasswordForm::kSha256Pj}};
  std::string t = text;
  // std::tolower is undefined for negative values, which a plain char above 127 can be; hence the
  // cast to unsigned char.
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& f : kForms) {
    if (t == f.name) {
      *form = f.form;
      return true;
    }
  }
  return false;
}

ProjectorSecrets LoadProjectorSecrets(const std::string& address) {
  ProjectorSecrets secrets;
  std::string wanted;
  if (!ParseDottedIpv4(address, &wanted)) return secrets;
  Env* env = Env::Current();
  WideString path = ConfigPath(env);
  Bytes text;
  if (!env->ReadFile(path, &text, kMaxConfigFile)) return secrets;
  WarnWhenOthersMayRead(env, path);
  std::vector<IniEntry> entries = ReadIniText(text);
  WipeString(&text);
  for (IniEntry& entry : entries) {
    std::string section;
    if (ParseDottedIpv4(entry.section, &section) && section == wanted) {
      if (entry.name == "password") secrets.password = entry.value;
      if (entry.name == "community") secrets.community = entry.value;
      // An unknown form leaves "auto", which finds any form the projector takes.
      if (entry.name == "passwordform") ParseJvcPasswordForm(entry.value, &secrets.form);
    }
    WipeString(&entry.value);
  }
  return secrets;
}

}  // namespace orl
