// What the WinHTTP form posts (http.cpp) and downloads (http_download.cpp) share: a handle
// that closes itself, and a request opened for a URL with no redirect followed by WinHTTP.
#pragma once

#include <windows.h>
#include <winhttp.h>

#include <string>

namespace orl::win32 {

class HttpHandle {
 public:
  explicit HttpHandle(HINTERNET h = nullptr) : h_(h) {}
  ~HttpHandle() { Reset(); }
  HttpHandle(const HttpHandle&) = delete;
  HttpHandle& operator=(const HttpHandle&) = delete;
  HINTERNET get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  // Closes the handle: WinHTTP ends the request's connection without reading on.
  void Reset(HINTERNET h = nullptr) {
    if (h_) WinHttpCloseHandle(h_);
    h_ = h;
  }

 private:
  HINTERNET h_;
};

std::wstring Wide(const std::string& utf8);

// The answer's status code; 0 when it has none.
DWORD StatusCode(HINTERNET request);

// A request of verb for url (http or https) on session: its connection and the request,
// with WinHTTP's own following of redirects turned off, so that a redirect comes back as
// its status for the caller to judge. *path is the URL's path with its query. False (both
// handles empty) when url cannot be parsed or a handle cannot be made.
struct HttpRequest {
  HttpHandle connection;  // declared first: closed after the request
  HttpHandle request;
  std::wstring path;
};
bool OpenHttpRequest(HINTERNET session, const std::string& url, const wchar_t* verb, HttpRequest* out);

// A session that reaches the network the way the user's own programs do: through the
// proxy set in the system's internet settings (automatic proxy, Windows 8.1 and later),
// else through WinHTTP's own proxy setting where the system knows no automatic one.
HINTERNET OpenSystemProxySession(const wchar_t* agent);

}  // namespace orl::win32
