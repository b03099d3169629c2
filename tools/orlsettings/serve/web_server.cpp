#include "web_server.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <mutex>
#include <system_error>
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
// How long a client may take: for the whole head of a request, and for a whole body
// (an upload may take longer); each send of an answer waits at most kSendTimeoutMs.
constexpr int kHeadDeadlineMs = 5000;
constexpr int kBodyDeadlineMs = 10000;
constexpr int kUploadDeadlineMs = 60000;
constexpr int kSendTimeoutMs = 10000;
// The most a body may bring: the code exchange, any other API request, and an upload
// (the import's settings blob, as large as the command line's import takes).
constexpr size_t kMaxSessionBodyBytes = 1024;
constexpr size_t kMaxApiBodyBytes = 1u << 20;
constexpr size_t kMaxUploadBytes = kMaxBodyBytes;

// Connections by what they do. Heads that are still arriving may be pushed out by
// newer connections (the oldest first), so idle or slow clients never hold the server;
// requests with the token have places of their own that no request without it takes.
enum Stage { kHead, kPublic, kApi, kUpload, kStages };
constexpr std::array<int, kStages> kPlaces = {
    48,  // heads arriving
    16,  // the page, the code exchange, refusals
    32,  // API requests with the token
    1,   // uploads with the token, which may bring a large body
};
// Beyond this many connections altogether (the places, plus those on their way out),
// a new one is answered 503 at once.
constexpr size_t kMaxConnections = 128;
// How long, and for how many bytes, a connection is kept after its answer while the
// client may still be sending.
constexpr int kLingerMs = 250;
constexpr size_t kLingerBytes = 64 * 1024;
// How long the accept loop waits before it looks whether the server is to stop.
constexpr int kAcceptWaitMs = 100;

// Milliseconds from the environment (tests shorten the deadlines), or the default.
int DeadlineMs(const char* name, int fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  long ms = std::strtol(text, &end, 10);
  return end && !*end && ms > 0 && ms <= 3600000 ? static_cast<int>(ms) : fallback;
}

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

// Searching backwards from position 0 tests the start only: "/api/x" matches, "/api" and "/x/api/"
// do not.
bool IsApi(const HttpRequest& req) { return req.path.rfind("/api/", 0) == 0; }

void SetJson(HttpResponse* res, int status, const nlohmann::json& doc) {
  res->status = status;
  res->contentType = "application/json; charset=utf-8";
  // With its default handler dump throws on a string that is not valid UTF-8; replacing the bad
  // bytes keeps the answer deliverable.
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

// Compares the whole path with a fixed table and never touches the file system, so "/index.html"
// is not found although "/" is. On false the response is unchanged.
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
      // The explicit size leaves out the NUL that follows each asset and keeps NULs inside one
      // from cutting it short.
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
      : guard_(std::move(token), std::move(code), port, options.listen), base_(std::move(base)), api_(api),
        headMs_(DeadlineMs("ORL_SERVE_HEAD_DEADLINE_MS", kHeadDeadlineMs)),
        bodyMs_(DeadlineMs("ORL_SERVE_BODY_DEADLINE_MS", kBodyDeadlineMs)),
        uploadMs_(DeadlineMs("ORL_SERVE_BODY_DEADLINE_MS", kUploadDeadlineMs)) {}
  ~Server() { Shutdown(); }

  // The address to print: the page, with the current one-time code in the fragment
  // (which the browser never sends to a server, nor in a Referer).
  std::string Address() const { return base_ + "/#code=" + guard_.code(); }

  // Accepts and serves connections until a stop is asked for (Ctrl+C, SIGTERM) or the
  // listening socket breaks; then waits for every connection's thread. Returns the
  // exit code.
  int Run(ListenSocket& listener) {
    int exit = kSuccess;
    while (!StopRequested()) {
      std::unique_ptr<Connection> connection;
      AcceptResult got = listener.Accept(kAcceptWaitMs, kSendTimeoutMs, &connection);
      Reap();
      if (got == AcceptResult::kFailed) {
        PrintError("The server's socket failed; the editor stops.");
        exit = kRefused;
        break;
      }
      if (got == AcceptResult::kConnection) Take(std::move(connection));
    }
    Shutdown();
    return exit;
  }

 private:
  struct Slot {
    std::unique_ptr<Connection> connection;
    Stage stage = kHead;
    std::atomic<bool> cancelled{false};
    bool done = false;  // under slotsLock_
    std::thread thread;
  };

  // A new connection: a place among the heads (pushing out the oldest head when they
  // are all taken) and a thread of its own.
  void Take(std::unique_ptr<Connection> connection) {
    std::lock_guard<std::mutex> hold(slotsLock_);
    if (slots_.size() >= kMaxConnections) {
      connection->SendAll(SerializeResponse(Busy()));
      return;
    }
    // Heads pushed out already are on their way; they count no more.
    auto waiting = [](const Slot& s) { return s.stage == kHead && !s.cancelled.load(); };
    if (std::count_if(slots_.begin(), slots_.end(), waiting) >= kPlaces[kHead]) {
      std::find_if(slots_.begin(), slots_.end(), waiting)->cancelled = true;  // the oldest
    }
    Slot& slot = slots_.emplace_back();
    slot.connection = std::move(connection);
    ++inStage_[kHead];
    try {
      slot.thread = std::thread([this, &slot] {
        try {
          Serve(slot);
        } catch (...) {
          // an answer that could not be made or sent; the connection closes
        }
        std::lock_guard<std::mutex> done(slotsLock_);
        --inStage_[slot.stage];
        slot.connection.reset();
        slot.done = true;
      });
    } catch (const std::system_error&) {
      // The system has no thread to give right now: this client may try again.
      --inStage_[kHead];
      slot.connection->SendAll(SerializeResponse(Busy()));
      slots_.pop_back();
    }
  }

  // Joins the threads of connections that are done.
  void Reap() {
    std::lock_guard<std::mutex> hold(slotsLock_);
    for (auto it = slots_.begin(); it != slots_.end();) {
      if (it->done) {
        it->thread.join();
        it = slots_.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Cancels every connection's reads and waits for all their threads; a request that
  // reached the settings finishes first.
  void Shutdown() {
    {
      std::lock_guard<std::mutex> hold(slotsLock_);
      for (Slot& s : slots_) s.cancelled = true;
    }
    for (;;) {
      std::thread thread;
      {
        std::lock_guard<std::mutex> hold(slotsLock_);
        auto it = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.thread.joinable(); });
        if (it == slots_.end()) break;
        thread = std::move(it->thread);
      }
      thread.join();
    }
    std::lock_guard<std::mutex> hold(slotsLock_);
    slots_.clear();
  }

  // Moves a connection to another stage; false when that stage has no place left.
  bool Admit(Slot& slot, Stage stage) {
    std::lock_guard<std::mutex> hold(slotsLock_);
    if (inStage_[stage] >= kPlaces[stage]) return false;
    --inStage_[slot.stage];
    ++inStage_[stage];
    slot.stage = stage;
    return true;
  }

  // After the answer: drops what the client still sends (a body that was not read),
  // for a short while, so that the close does not reset the connection before the
  // client has read the answer.
  static void Linger(Connection& connection) {
    connection.EndSending();
    char buffer[16384];
    size_t dropped = 0;
    Clock::time_point end = Clock::now() + std::chrono::milliseconds(kLingerMs);
    while (dropped < kLingerBytes) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0) break;
      long got = connection.Receive(buffer, sizeof buffer, static_cast<int>(left));
      if (got <= 0) break;
      dropped += static_cast<size_t>(got);
    }
  }

  static HttpResponse Busy() {
    HttpResponse res;
    res.status = 503;
    res.headers.push_back({"Retry-After", "1"});
    res.body = "The editor is busy; try again in a moment.\n";
    return res;
  }

  static HttpResponse Unreadable(int status) {
    HttpResponse res;
    res.status = status;
    res.body = status == 408 ? "The request did not arrive in time.\n" : "The request could not be read.\n";
    return res;
  }

  // One request on its connection: the head within its deadline, then who sent it,
  // and only for a request that may be answered its body (tightly bounded).
  void Serve(Slot& slot) {
    Connection& connection = *slot.connection;
    auto send = [&connection](HttpResponse res) {
      if (connection.SendAll(SerializeResponse(Secured(std::move(res))))) Linger(connection);
    };
    RequestReader reader(connection, [&slot] { return slot.cancelled.load(); });
    HttpRequest req;
    int status = reader.ReadHead(&req, Clock::now() + std::chrono::milliseconds(headMs_));
    if (status == kReadSilent) return;
    if (status == kReadCancelled) return send(Busy());
    if (status > 0) return send(Unreadable(status));

    const bool api = IsApi(req);
    const bool upload = api && req.method == "POST" && req.path == "/api/import";
    Verdict verdict = api ? guard_.Check(Facts(req)) : guard_.CheckPlace(Facts(req));
    Stage stage = verdict != Verdict::kAllowed || !api ? kPublic : upload ? kUpload : kApi;
    if (!Admit(slot, stage)) return send(Busy());
    HttpResponse res;
    if (verdict != Verdict::kAllowed) {
      SetError(req, &res, 403, kRefused, Refusal(verdict));
      return send(std::move(res));
    }
    size_t bound = upload ? kMaxUploadBytes : api ? kMaxApiBodyBytes : req.path == kSessionPath ? kMaxSessionBodyBytes : 0;
    int ms = upload ? uploadMs_ : bodyMs_;
    status = reader.ReadBody(&req, Clock::now() + std::chrono::milliseconds(ms), bound);
    if (status == kReadSilent) return;
    if (status == kReadCancelled) return send(Busy());
    if (status > 0) return send(Unreadable(status));
    try {
      res = Answer(req);
    } catch (...) {
      res = HttpResponse{};
      SetError(req, &res, 500, kRefused, "The server failed on this request.");
    }
    if (req.method == "HEAD") res.body.clear();
    send(std::move(res));
  }

  // Nothing of the page comes from elsewhere, and no other page may frame it.
  static HttpResponse Secured(HttpResponse res) {
    res.headers.push_back({"Content-Security-Policy",
                           "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
                           "connect-src 'self'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'"});
    res.headers.push_back({"X-Content-Type-Options", "nosniff"});
    res.headers.push_back({"X-Frame-Options", "DENY"});
    res.headers.push_back({"Referrer-Policy", "no-referrer"});
    res.headers.push_back({"Cache-Control", "no-store"});
    return res;
  }

  // A request whose sender the guard allowed.
  HttpResponse Answer(const HttpRequest& req) {
    HttpResponse res;
    if (IsApi(req)) {
      AnswerApi(req, &res);
    } else if (req.path == kSessionPath) {
      AnswerSession(req, &res);
    } else if (req.method != "GET" && req.method != "HEAD") {
      SetError(req, &res, 405, kBadUsage, "The page is read with GET.");
    } else if (!Asset(req.path, &res)) {
      SetError(req, &res, 404, kBadUsage, "Nothing is at " + Quote(req.path) + ".");
    }
    return res;
  }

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
    ApiAnswer answer = api_(call);  // the API lets one request at a time reach the settings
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
  const std::string base_;
  const ApiHandler api_;
  const int headMs_, bodyMs_, uploadMs_;
  std::mutex slotsLock_;
  std::list<Slot> slots_;              // in the order of arrival
  std::array<int, kStages> inStage_{};  // connections in each stage, under slotsLock_
};

}  // namespace

int RunWebServer(const ServeOptions& options, const ApiHandler& api) {
  WatchStopRequests();  // from here on Ctrl+C stops the server in order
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

  return server.Run(*listener);
}

}  // namespace orlcli
