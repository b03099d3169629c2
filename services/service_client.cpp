#include "services/service_client.h"

namespace orl {

namespace {

WideString FolderOf(const WideString& path, char16_t sep) {
  size_t p = path.find_last_of(sep);
  return p == WideString::npos ? WideString() : path.substr(0, p);
}


}  // namespace

FormField TextField(const std::string& name, const AnsiString& text) {
  FormField f;
  f.name = name;
  f.value = WideToUtf8(AnsiToWide(text));
  return f;
}

Bytes PostToService(const ServiceConfig& config, const std::string& path, const std::vector<FormField>& fields,
                    ServiceAccount account) {
  if (config.baseUrl.empty()) return {};
  bool mail = account == ServiceAccount::Mail;
  HttpResult r = Env::Current()->HttpPostForm(config.baseUrl + path, fields, mail ? config.mailUser : config.dbUser,
                                              mail ? config.mailPassword : config.dbPassword);
  // A 200 response with an empty body looks the same to callers as a failure.
  if (!r.ok || r.status != 200) return {};
  return r.body;
}

WideString InstallationFolder() {
  Env* env = Env::Current();
  char16_t sep = env->PathSeparator();
  // The inner call strips the file name, the outer one the folder holding it: "C:\A\bin\x.exe"
  // gives "C:\A".
  return FolderOf(FolderOf(env->HostExecutablePath(), sep), sep);
}

WideString InstallationFile(const WideString& name) {
  return InstallationFolder() + Env::Current()->PathSeparator() + name;
}

uint64_t FetchUpdateFile(const ServiceConfig& config, const std::string& path, const WideString& target,
                         uint64_t maxBytes) {
  Env* env = Env::Current();
  char16_t sep = env->PathSeparator();
  // The file's name on the drive is the last part of its path on the service (the target
  // may be a temporary name of the caller's).
  WideString name = Utf8ToWide(path.substr(path.find_last_of('/') + 1));
  for (WideString root : env->LocalDriveRoots()) {
    if (!root.empty() && root.back() != sep) root += sep;
    WideString source = root + u"tarnUpdate" + sep + name;
    if (!env->FileExists(source) || env->IsDirectory(source)) continue;
    Bytes data;
    if (!env->ReadFile(source, &data, maxBytes) || !env->WriteFileAtomic(target, data)) return 0;
    return data.size();
  }
  if (config.baseUrl.empty()) return 0;
  uint64_t received = 0;
  return env->HttpDownload(config.baseUrl + path, target, maxBytes, &received) ? received : 0;
}

}  // namespace orl
