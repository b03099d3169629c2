#include "tests/fakes/webservice.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace orl::fakes {

namespace {

// Challenge announces this realm and Authorize hashes it into the expected response, so both must
// use the same text.
const char kRealm[] = "tarn";

std::string Trim(std::string s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == ',')) s.erase(0, 1);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The name=value pairs of a Digest Authorization header (values may be quoted).
std::map<std::string, std::string> DigestParameters(const std::string& text) {
  std::map<std::string, std::string> out;
  size_t p = 0;
  while (p < text.size()) {
    size_t eq = text.find('=', p);
    if (eq == std::string::npos) break;
    std::string name = Trim(text.substr(p, eq - p));
    std::string value;
    p = eq + 1;
    if (p < text.size() && text[p] == '"') {
      size_t e = text.find('"', p + 1);
      // An unterminated quote ends the parse; the pairs read so far are still returned, and
      // Authorize sees the rest as empty values.
      if (e == std::string::npos) break;
      value = text.substr(p + 1, e - p - 1);
      p = e + 1;
    } else {
      size_t e = text.find(',', p);
      value = Trim(text.substr(p, e == std::string::npos ? std::string::npos : e - p));
      p = e == std::string::npos ? text.size() : e;
    }
    out[name] = value;
    // The search starts after the closing quote, so commas inside a quoted value do not split it:
    // uri="/a,b", nc=1 gives uri = /a,b and nc = 1.
    size_t comma = text.find(',', p);
    p = comma == std::string::npos ? text.size() : comma + 1;
  }
  return out;
}

}  // namespace

// The first part with the name wins. The pointer refers into parts, so it is valid only while
// parts stays unchanged.
const std::string* ServiceRequest::Field(const std::string& name) const {
  for (const FormPart& p : parts)
    if (p.name == name) return &p.data;
  return nullptr;
}

FakeWebService::FakeWebService(Scheme scheme) : scheme_(scheme) {
  // A fresh nonce per service; enough for a stand-in.
  nonce_ = Md5Hex(std::to_string(reinterpret_cast<uintptr_t>(this)) + std::to_string(std::rand()));
  // The handler captures this, so the object must stay at its address while the server runs.
  server_ = std::make_unique<LoopbackHttpServer>([this](const HttpRequest& r) { return Handle(r); });
}

// Members are destroyed in reverse order, which would end the maps and the mutex before server_.
// Stopping here joins the server thread first, so Handle cannot run on destroyed members.
FakeWebService::~FakeWebService() { server_->Stop(); }

bool FakeWebService::Start() { return server_->Start(); }

std::string FakeWebService::BaseUrl() const {
  // The port is known only after a successful Start; before that it is 0.
  return "http://127.0.0.1:" + std::to_string(server_->port()) + "/";
}

void FakeWebService::SetDatabaseAccount(const std::string& user, const std::string& password) {
  std::lock_guard<std::mutex> l(mutex_);
  dbUser_ = user;
  dbPassword_ = password;
}
void FakeWebService::SetMailAccount(const std::string& user, const std::string& password) {
  std::lock_guard<std::mutex> l(mutex_);
  mailUser_ = user;
  mailPassword_ = password;
}
void FakeWebService::SetFile(const std::string& path, const std::string& data) {
  std::lock_guard<std::mutex> l(mutex_);
  files_[path] = data;
}
void FakeWebService::RemoveFile(const std::string& path) {
  std::lock_guard<std::mutex> l(mutex_);
  files_.erase(path);
}
void FakeWebService::SetTrickle(const std::string& path, size_t bytesPerSend, unsigned pauseMs) {
  std::lock_guard<std::mutex> l(mutex_);
  trickles_[path] = {bytesPerSend, pauseMs};
}
void FakeWebService::SetChunked(const std::string& path, bool endless) {
  std::lock_guard<std::mutex> l(mutex_);
  chunked_[path] = endless;
}
uint64_t FakeWebService::BodyBytesSent(const std::string& path) const {
  return server_->BodyBytesSent("/" + path);
}
void FakeWebService::SetFixedAnswer(const std::string& path, const std::string& body) {
  std::lock_guard<std::mutex> l(mutex_);
  fixedAnswers_[path] = body;
}
void FakeWebService::SetRedirect(const std::string& path, int status, const std::string& location) {
  std::lock_guard<std::mutex> l(mutex_);
  redirects_[path] = {status, location};
}
void FakeWebService::SetAssistRecord(const std::string& serial, const std::string& date, const std::string& key1,
                                     const std::string& key2) {
  std::lock_guard<std::mutex> l(mutex_);
  assist_[serial] = {date, key1, key2};
}
std::string FakeWebService::Slot(const std::string& serial, int index) const {
  std::lock_guard<std::mutex> l(mutex_);
  auto s = slots_.find(serial);
  if (s == slots_.end()) return {};
  auto it = s->second.find(index);
  return it == s->second.end() ? std::string() : it->second;
}
void FakeWebService::SetSlot(const std::string& serial, int index, const std::string& base64) {
  std::lock_guard<std::mutex> l(mutex_);
  slots_[serial][index] = base64;
}
std::vector<ServiceRequest> FakeWebService::Requests() const {
  std::lock_guard<std::mutex> l(mutex_);
  return requests_;
}
int FakeWebService::CountRequests(const std::string& path) const {
  std::lock_guard<std::mutex> l(mutex_);
  int n = 0;
  for (const ServiceRequest& r : requests_) n += r.path == path;
  return n;
}
void FakeWebService::ClearRequests() {
  std::lock_guard<std::mutex> l(mutex_);
  requests_.clear();
}

HttpResponse FakeWebService::Challenge() const {
  HttpResponse res;
  res.status = 401;
  if (scheme_ == Scheme::Basic) {
    res.headers["WWW-Authenticate"] = std::string("Basic realm=\"") + kRealm + "\"";
  } else {
    // The nonce stays the same for the life of the service, so a client may reuse it for several
    // requests. Authorize does not look at opaque.
    res.headers["WWW-Authenticate"] = std::string("Digest realm=\"") + kRealm + "\", qop=\"auth\", nonce=\"" + nonce_ +
                                      "\", opaque=\"" + Md5Hex(nonce_) + "\", algorithm=MD5";
  }
  res.body = "unauthorized";
  return res;
}

// The caller holds mutex_. *scheme is written only on success, so a refused request is logged
// without a scheme.
bool FakeWebService::Authorize(const HttpRequest& req, const std::string& user, const std::string& password,
                               std::string* scheme) {
  std::string auth = req.Header("authorization");
  if (scheme_ == Scheme::Basic) {
    // The header is compared as a whole instead of being decoded: user "a" with password "b" must
    // send "Basic YTpi".
    if (auth != "Basic " + Base64(user + ":" + password)) return false;
    *scheme = "Basic";
    return true;
  }
  if (auth.rfind("Digest ", 0) != 0) return false;
  auto p = DigestParameters(auth.substr(7));
  // Indexing a missing parameter yields an empty string, which then fails against a non-empty
  // expected value. The uri must equal the request target exactly, with its leading slash.
  if (p["username"] != user || p["realm"] != kRealm || p["nonce"] != nonce_ || p["uri"] != req.target) return false;
  std::string ha1 = Md5Hex(user + ":" + kRealm + ":" + password);
  std::string ha2 = Md5Hex(req.method + ":" + p["uri"]);
  // count is asked before p["qop"] is touched, because indexing would create the entry. Without
  // qop the shorter hash is expected, which leaves out nc and cnonce; otherwise both are taken as
  // the client sent them.
  std::string expected = p.count("qop") ? Md5Hex(ha1 + ":" + nonce_ + ":" + p["nc"] + ":" + p["cnonce"] + ":" +
                                                 p["qop"] + ":" + ha2)
                                        : Md5Hex(ha1 + ":" + nonce_ + ":" + ha2);
  if (p["response"] != expected) return false;
  *scheme = "Digest";
  return true;
}

HttpResponse FakeWebService::Handle(const HttpRequest& req) {
  ServiceRequest r;
  r.method = req.method;
  r.path = req.target.substr(req.target.rfind('/', 0) == 0 ? 1 : 0);
  std::lock_guard<std::mutex> l(mutex_);
  HttpResponse res;
  auto redirect = redirects_.find(r.path);
  auto redirected = [&] {
    res.status = redirect->second.first;
    res.headers["Location"] = redirect->second.second;
    res.body = "moved";
    return res;
  };
  if (req.method == "GET") {
    requests_.push_back(r);
    if (redirect != redirects_.end()) return redirected();
    auto it = files_.find(r.path);
    if (it == files_.end()) {
      res.status = 404;
      res.body = "not found";
    } else {
      res.body = it->second;
      auto trickle = trickles_.find(r.path);
      if (trickle != trickles_.end()) {
        res.trickleBytes = trickle->second.first;
        res.trickleMs = trickle->second.second;
      }
      auto chunked = chunked_.find(r.path);
      if (chunked != chunked_.end()) {
        res.chunked = true;
        res.endless = chunked->second;
      }
    }
    return res;
  }
  bool mail = r.path.rfind("tarnMail/", 0) == 0;
  bool ok = req.method == "POST" && Authorize(req, mail ? mailUser_ : dbUser_, mail ? mailPassword_ : dbPassword_,
                                              &r.scheme);
  if (!ok) {
    requests_.push_back(r);
    return Challenge();
  }
  r.authorized = true;
  if (redirect != redirects_.end()) {
    requests_.push_back(r);
    return redirected();
  }
  if (!ParseMultipart(req.Header("content-type"), req.body, &r.parts)) {
    requests_.push_back(r);
    res.status = 400;
    res.body = "bad form";
    return res;
  }
  for (const FormPart& part : r.parts) {
    if (part.fileName.empty()) continue;
    std::vector<ZipFile> files;
    if (ReadZip(part.data, &files)) {
      r.zipFiles.insert(r.zipFiles.end(), files.begin(), files.end());
    } else {
      r.zipReadable = false;
    }
  }
  res = Answer(r);
  requests_.push_back(std::move(r));
  return res;
}

HttpResponse FakeWebService::Answer(ServiceRequest& r) {
  HttpResponse res;
  // A fixed answer wins over the path handling below, so such a post changes no stored record or
  // slot.
  auto fixed = fixedAnswers_.find(r.path);
  if (fixed != fixedAnswers_.end()) {
    res.body = fixed->second;
    return res;
  }
  // Treats a missing field like an empty one; where the difference matters, the code below calls
  // r.Field itself.
  auto field = [&](const char* name) {
    const std::string* v = r.Field(name);
    return v ? *v : std::string();
  };
  std::string serial = field("serialNumber");
  if (r.path == "tarnDb/getAssist.php") {
    auto it = assist_.find(serial);
    // Adding the character '\0' appends a real NUL byte, which a "\0" literal would not. Values
    // "d", "a" and "b" give five bytes. An unknown serial number gets an empty body with status
    // 200.
    if (it != assist_.end()) res.body = it->second.date + '\0' + it->second.key1 + '\0' + it->second.key2;
  } else if (r.path == "tarnDb/setAssist.php") {
    // The three assist fields must be present but may be empty; the serial number must not be
    // empty.
    if (!serial.empty() && r.Field("assistDate") && r.Field("assistKey1") && r.Field("assistKey2")) {
      assist_[serial] = {field("assistDate"), field("assistKey1"), field("assistKey2")};
      res.body = "success";
    } else {
      res.body = "missing fields";
    }
  } else if (r.path == "tarnDb/setSettings.php") {
    const std::string* slot = r.Field("slotIndex");
    if (serial.empty() || !slot) {
      res.body = "missing fields";
    } else {
      // Without "settings" the slot is emptied.
      int index = std::atoi(slot->c_str());
      if (const std::string* settings = r.Field("settings")) {
        slots_[serial][index] = *settings;
      } else {
        // The serial's own map stays behind even when its last slot goes; it then reads like an
        // unknown serial number.
        slots_[serial].erase(index);
      }
      res.body = "success";
    }
  } else if (r.path == "tarnDb/getSettings.php") {
    const std::string* slot = r.Field("slotIndex");
    auto s = slots_.find(serial);
    if (slot && s != slots_.end()) {
      auto it = s->second.find(std::atoi(slot->c_str()));
      if (it != s->second.end()) res.body = it->second;
    }
  } else if (r.path == "tarnDb/getSettingsInfos16.php") {
    // One line per slot in ascending index order, with the length of the stored text: 4 characters
    // in slot 1 and 8 in slot 3 give "1;4" and "3;8", each ended by CRLF.
    auto s = slots_.find(serial);
    if (s != slots_.end())
      for (const auto& [index, content] : s->second)
        res.body += std::to_string(index) + ";" + std::to_string(content.size()) + "\r\n";
  } else if (r.path == "tarnMail/mail.php") {
    // A mail without attachments passes as well, since zipReadable starts out true.
    res.body = r.Field("subject") && r.Field("body") && r.zipReadable ? "+" : "-";
  } else {
    res.status = 404;
    res.body = "not found";
  }
  return res;
}

void SetProcessEnvironment(const std::string& name, const std::string& value) {
#ifdef _WIN32
  // Both the C runtime's copy and the process's own block, whichever the reader uses.
  _putenv((name + "=" + value).c_str());
  // A null value deletes the variable, where an empty string would leave it defined. The _putenv
  // call needs no such case, because "name=" already removes it.
  SetEnvironmentVariableA(name.c_str(), value.empty() ? nullptr : value.c_str());
#else
  if (value.empty()) {
    unsetenv(name.c_str());
  } else {
    setenv(name.c_str(), value.c_str(), 1);
  }
#endif
}

}  // namespace orl::fakes
