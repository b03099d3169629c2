#include "web_server.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

#include "../host_os.h"
#include "../output.h"
#include "access_guard.h"
#include "http_message.h"
#include "page_assets.h"

namespace orlcli {

namespace {

constexpr size_t kTokenBytes = 24;
constexpr size_t kCodeBytes = 16;
constexpr int kConnectionTimeoutSeconds = 20;
constexpr int kMaxConnections = 32;

// Random bytes as hexadecimal digits; empty when the system gives none.
std::string RandomHex(size_t count) {
  unsigned char bytes[32];
  if (count > sizeof bytes || !SecureRandomBytes(bytes, count)) return {};
  static const char kHex[] = "0123456789abcdef";
  std::string token;
  for (size_t i = 0; i < count; ++i) {
    unsigned char b = bytes[i];
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  return token;
}

RequestFacts Facts(const HttpRequest& req) {
  RequestFacts f;
  f.method = req.method;
  f.host = req.Header("host");
  f.origin = req.Header("origin");
  f.fetchSite = req.Header("sec-fetch-site");
  f.tokenHeader = req.Header("x-orl-token");
  return f;
}

constexpr const char* kSessionPath = "/session";

bool IsApi(const HttpRequest& req) { return req.path.rfind("/api/", 0) == 0; }

void SetJson(HttpResponse* res, int status, const nlohmann::json& doc) {
  res->status = status;
  res->contentType = "application/json; charset=utf-8";
  res->body = doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void SetError(const HttpRequest& req, HttpResponse* res, int status, int exit, const std::string& sentence) {
  if (IsApi(req) || req.path == kSessionPath) {
    SetJson(res, status, {{"error", sentence}, {"exit", exit}});
  } else {
    res->status = status;
    res->body = sentence + "\n";
  }
}

const char* Refusal(Verdict verdict) {
  switch (verdict) {
    case Verdict::kForeignHost:
      return "This server answers only to its own address; open the address it printed.";
    case Verdict::kCrossSite:
      return "Requests from other web pages are refused.";
    default:
      return "Open the address with the one-time access code that orlsettings serve printed.";
  }
}

bool Asset(const std::string& path, HttpResponse* res) {
  struct Entry {
    const char* path;
    const unsigned char* data;
    size_t size;
    const char* type;
  };
  static const Entry kAssets[] = {
      {"/", page_assets::index_html, page_assets::index_html_size, "text/html; charset=utf-8"},
      {"/app.js", page_assets::app_js, page_assets::app_js_size, "text/javascript; charset=utf-8"},
      {"/style.css", page_assets::style_css, page_assets::style_css_size, "text/css; charset=utf-8"},
  };
  for (const Entry& e : kAssets) {
    if (path == e.path) {
      res->contentType = e.type;
      res->body.assign(reinterpret_cast<const char*>(e.data), e.size);
      return true;
    }
  }
  return false;
}

class Server {
 public:
  Server(std::string token, std::string code, int port, std::string base, const ServeOptions& options,
         const ApiHandler& api)
      : guard_(std::move(token), std::move(code), port, options.listen), base_(std::move(base)), api_(api) {}

  // The address to print: the page, with the current one-time code in the fragment
  // (which the browser never sends to a server, nor in a Referer).
  std::string Address() const { return base_ + "/#code=" + guard_.code(); }

  HttpResponse Answer(const HttpRequest& req) {
    HttpResponse res;
    Verdict verdict = IsApi(req) ? guard_.Check(Facts(req)) : guard_.CheckPlace(Facts(req));
    if (verdict != Verdict::kAllowed) {
      SetError(req, &res, 403, kRefused, Refusal(verdict));
    } else if (IsApi(req)) {
      AnswerApi(req, &res);
    } else if (req.path == kSessionPath) {
      AnswerSession(req, &res);
    } else if (req.method != "GET" && req.method != "HEAD") {
      SetError(req, &res, 405, kBadUsage, "The page is read with GET.");
    } else if (!Asset(req.path, &res)) {
      SetError(req, &res, 404, kBadUsage, "Nothing is at " + Quote(req.path) + ".");
    }
    // Nothing of the page comes from elsewhere, and no other page may frame it.
    res.headers.push_back({"Content-Security-Policy",
                           "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
                           "connect-src 'self'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'"});
    res.headers.push_back({"X-Content-Type-Options", "nosniff"});
    res.headers.push_back({"X-Frame-Options", "DENY"});
    res.headers.push_back({"Referrer-Policy", "no-referrer"});
    res.headers.push_back({"Cache-Control", "no-store"});
    return res;
  }

 private:
  // POST /session {"code": ...}: the page's exchange of the one-time code for the
  // session token, which its script keeps in the origin's own storage.
  void AnswerSession(const HttpRequest& req, HttpResponse* res) {
    if (req.method != "POST") {
      SetJson(res, 405, {{"error", "The access code is exchanged with POST."}, {"exit", kBadUsage}});
      return;
    }
    nlohmann::json doc = nlohmann::json::parse(req.body, nullptr, false);
    std::string code;
    if (doc.is_object() && doc.contains("code") && doc["code"].is_string()) code = doc["code"].get<std::string>();
    if (!guard_.RedeemCode(code, RandomHex(kCodeBytes))) {
      SetJson(res, 403,
              {{"error", "This access code was used already or is not this server's; open the address that "
                         "orlsettings serve printed last."},
               {"exit", kRefused}});
      return;
    }
    SetJson(res, 200, {{"token", guard_.token()}});
    PrintLine("The address was used; each address opens the editor once. Another browser can open " + Address());
    std::fflush(stdout);
  }

  void AnswerApi(const HttpRequest& req, HttpResponse* res) {
    if (req.method != "GET" && req.method != "POST") {
      SetError(req, res, 405, kBadUsage, "The API takes GET and POST.");
      return;
    }
    ApiRequest call;
    call.method = req.method;
    call.name = req.path.substr(5);
    for (const auto& [key, value] : req.query) call.query[key] = value;
    call.raw = req.body;
    if (req.Header("content-type").rfind("application/json", 0) == 0 && !req.body.empty()) {
      call.json = nlohmann::json::parse(req.body, nullptr, false);
      if (call.json.is_discarded()) {
        SetError(req, res, 400, kBadUsage, "The request body is not valid JSON.");
        return;
      }
    }
    ApiAnswer answer;
    {
      // One request at a time reaches the settings: the handle and the commands are
      // not made for concurrent use.
      std::lock_guard<std::mutex> hold(apiLock_);
      answer = api_(call);
    }
    if (!answer.contentType.empty()) {
      res->status = answer.status;
      res->contentType = answer.contentType;
      res->body = std::move(answer.bytes);
      if (!answer.fileName.empty()) {
        res->headers.push_back({"Content-Disposition", "attachment; filename=\"" + answer.fileName + "\""});
      }
    } else {
      SetJson(res, answer.status, answer.body);
    }
  }

  AccessGuard guard_;
  std::string base_;
  ApiHandler api_;
  std::mutex apiLock_;
};

void Serve(Server& server, std::unique_ptr<Connection> connection) {
  HttpRequest req;
  int status = ReadRequest(*connection, &req);
  if (status < 0) return;
  HttpResponse res;
  if (status > 0) {
    res.status = status;
    res.body = "The request could not be read.\n";
  } else {
    try {
      res = server.Answer(req);
    } catch (...) {
      res = HttpResponse{};
      SetError(req, &res, 500, kRefused, "The server failed on this request.");
    }
    if (req.method == "HEAD") res.body.clear();
  }
  connection->SendAll(SerializeResponse(res));
}

}  // namespace

int RunWebServer(const ServeOptions& options, const ApiHandler& api) {
  std::string token = RandomHex(kTokenBytes);
  std::string code = RandomHex(kCodeBytes);
  if (token.empty() || code.empty()) {
    PrintError("The system gave no random bytes for the access token; the server does not start.");
    return kRefused;
  }
  std::string error;
  std::unique_ptr<ListenSocket> listener = Listen(options.listen, options.port, &error);
  if (!listener) {
    PrintError(error);
    return kRefused;
  }
  int port = listener->port();
  bool wildcard = options.listen == "0.0.0.0" || options.listen == "::";
  std::string host = wildcard ? "127.0.0.1" : options.listen;
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  Server server(token, code, port, "http://" + host + ":" + std::to_string(port), options, api);
  std::string url = server.Address();
  PrintLine("The settings editor is at " + url);
  if (options.listen != "127.0.0.1" && options.listen != "::1" && options.listen != "localhost") {
    PrintLine("It also answers other machines at this machine's address, port " + std::to_string(port) +
              ", without encryption: whoever sees the traffic sees the token. A tunnel is safer (see the README).");
  }
  PrintLine("Stop it with Ctrl+C.");
  std::fflush(stdout);
  if (options.open && !OpenInBrowser(url)) PrintError("No browser could be started; open the address by hand.");

  std::atomic<int> active{0};
  for (;;) {
    std::unique_ptr<Connection> connection = listener->Accept(kConnectionTimeoutSeconds);
    if (!connection) {
      PrintError("The server's socket failed; the editor stops.");
      return kRefused;
    }
    if (active.load() >= kMaxConnections) continue;  // dropped: closes at once
    ++active;
    std::thread([&server, &active, c = std::move(connection)]() mutable {
      Serve(server, std::move(c));
      --active;
    }).detach();
  }
}

}  // namespace orlcli
