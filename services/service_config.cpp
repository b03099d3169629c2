#include "services/service_config.h"

#include <cctype>

namespace orl {

namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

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
  if (!env->ReadFile(env->ModuleFolder() + env->PathSeparator() + u"orlServices.ini", &text)) return;
  size_t p = 0;
  while (p < text.size()) {
    size_t e = text.find('\n', p);
    std::string line = Trim(text.substr(p, e == Bytes::npos ? Bytes::npos : e - p));
    p = e == Bytes::npos ? text.size() : e + 1;
    if (line.empty() || line[0] == ';' || line[0] == '#' || line[0] == '[') continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string name = Lower(Trim(line.substr(0, eq)));
    for (const Item& item : kItems)
      if (name == item.name) config->*item.field = Trim(line.substr(eq + 1));
  }
}

// A key is PEM text or the name of a file holding it.
std::string KeyText(Env* env, const std::string& value) {
  if (value.empty() || value.find("-----BEGIN") != std::string::npos) return value;
  WideString path = Utf8ToWide(value);
  bool absolute = !path.empty() && (path[0] == u'/' || path[0] == u'\\' || (path.size() > 1 && path[1] == u':'));
  if (!absolute) path = env->ModuleFolder() + env->PathSeparator() + path;
  Bytes pem;
  return env->ReadFile(path, &pem) ? pem : std::string();
}

}  // namespace

ServiceConfig LoadServiceConfig() {
  Env* env = Env::Current();
  ServiceConfig config;
  ReadIniFile(env, &config);
  for (const Item& item : kItems) {
    std::string v = env->GetEnvVar(item.variable);
    if (!v.empty()) config.*item.field = v;
  }
  config.assistKeyPem = KeyText(env, config.assistKeyPem);
  config.updateKeyPem = KeyText(env, config.updateKeyPem);
  if (!config.baseUrl.empty() && config.baseUrl.back() != '/') config.baseUrl += '/';
  return config;
}

}  // namespace orl
