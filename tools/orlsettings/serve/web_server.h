// The editor's HTTP server: serves the embedded page, and the JSON API to whoever
// presents this run's token, until it is stopped.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace orlcli {

struct ServeOptions {
  int port = 0;                      // 0: a free port the system picks
  std::string listen = "127.0.0.1";  // address to listen on
  bool open = false;                 // hand the URL to the user's browser
};

// One API answer: the HTTP status, and either a JSON document or bytes for download.
struct ApiAnswer {
  int status = 200;
  nlohmann::json body;
  std::string bytes;           // when contentType is set, sent instead of body
  std::string contentType;
  std::string fileName;        // offered name of a download
};

// What the API asks of the rest of the tool: handle one request of /api/NAME.
// method is "GET" or "POST"; query holds the query parameters; json the parsed body of
// a JSON request (null otherwise); raw the body as it came (uploads). Called from
// several connections' threads at once: the handler lets through one at a time what
// must not run side by side.
struct ApiRequest {
  std::string method, name;
  nlohmann::json query = nlohmann::json::object();
  nlohmann::json json;
  std::string raw;
};
using ApiHandler = std::function<ApiAnswer(const ApiRequest&)>;

// Binds, prints the address with its one-time code on standard output, and serves
// until the user stops it (Ctrl+C, SIGTERM), when it waits for the requests under way.
// Returns the exit code: 0 after a stop, another when it cannot start (address taken,
// no random source) or its socket failed.
int RunWebServer(const ServeOptions& options, const ApiHandler& api);

}  // namespace orlcli
