#include "services/service_config.h"

#include "platform/ini_text.h"

namespace orl {

namespace {

// The member pointer lets both sources share the table, so a new setting needs just its field and
// one row.
struct Item {
  const char* name;  // in the file, lower case
  const char* variable;
  std::string ServiceConfig::*field;
};

const Item kItems[] = {
    {"url", "ORL_SERVICE_URL", &ServiceConfig::baseUrl},
    {"dbuser", "ORL_SERVICE_DB_USER", &ServiceConfig::dbUser},
    {"dbpassword", "ORL_SERVICE_DB_PASSWORD", &ServiceConfig::dbPassword},
    {"mailuser", "ORL_SERVICE_MAIL_USER", &ServiceConfig::mailUser},
    {"mailpassword", "ORL_SERVICE_MAIL_PASSWORD", &ServiceConfig::mailPassword},
    {"assistkey", "ORL_SERVICE_ASSIST_KEY", &ServiceConfig::assistKeyPem},
    {"updatekey", "ORL_SERVICE_UPDATE_KEY", &ServiceConfig::updateKeyPem},
    {"archivepassword", "ORL_SERVICE_ARCHIVE_PASSWORD", &ServiceConfig::archivePasswordEnciphered},
};

void ReadIniFile(Env* env, ServiceConfig* config) {
  Bytes text;
  if (!env->ReadFile(env->ModuleFolder() + env->PathSeparator() + u"orlServices.ini", &text, kMaxConfigFile)) return;
  // Sections carry no meaning here: a name counts wherever it stands.
  for (const IniEntry& entry : ReadIniText(text)) {
    for (const Item& item : kItems)
      if (entry.name == item.name) config->*item.field = entry.value;
  }
}

// A key is PEM text or the name of a file holding it.
std::string KeyText(Env* env, const std::string& value) {
  if (value.empty() || value.find("-----BEGIN") != std::string::npos) return value;
  WideString path = Utf8ToWide(value);
  bool absolute = !path.empty() && (path[0] == u'/' || path[0] == u'\\' || (path.size() > 1 && path[1] == u':'));
  if (!absolute) path = env->ModuleFolder() + env->PathSeparator() + path;
  Bytes pem;
  return env->ReadFile(path, &pem, kMaxConfigFile) ? pem : std::string();
}

}  // namespace

ServiceConfig LoadServiceConfig() {
  Env* env = Env::Current();
  ServiceConfig config;
  ReadIniFile(env, &config);
  for (const Item& item : kItems) {
    std::string v = env->GetEnvVar(item.variable);
    // An empty variable counts as unset, so the environment cannot blank a value from the file.
    if (!v.empty()) config.*item.field = v;
  }
  config.assistKeyPem = KeyText(env, config.assistKeyPem);
  config.updateKeyPem = KeyText(env, config.updateKeyPem);
  if (!config.baseUrl.empty() && config.baseUrl.back() != '/') config.baseUrl += '/';
  return config;
}

}  // namespace orl
