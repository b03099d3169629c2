// File downloads through the Windows HTTP services (WinHTTP), as the form posts. A body
// that is refused (past the bound, past the deadline, a failed write) ends the request at
// once: closing a WinHTTP request drops its connection without reading the rest, where
// the internet functions' close reads on for as long as data keeps arriving (under Wine
// an endless body held it without end).
#include <windows.h>
#include <winhttp.h>

#include "platform/url_origin.h"
#include "platform/win32/win32_env.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/winhttp_request.h"

namespace orl {

namespace {

using win32::HttpHandle;
using win32::StatusCode;

constexpr DWORD kBlock = 256 * 1024;
// Connecting, and each wait for the next bytes (the rate floor).
constexpr int kTimeoutMs = 60000;
// The longest Location header taken.
constexpr DWORD kMaxLocationBytes = 16 * 1024;

bool IsRedirect(DWORD status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The redirect's target as an absolute URL (a relative Location resolved against the
// URL asked for); empty when there is none.
std::string RedirectTarget(HINTERNET request, const std::string& current) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                      WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0 || size > kMaxLocationBytes) return {};
  std::wstring location(size / sizeof(wchar_t) + 1, L'\0');
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, location.data(), &size,
                           WINHTTP_NO_HEADER_INDEX))
    return {};
  location.resize(size / sizeof(wchar_t));
  return ResolveUrl(current, WideToUtf8(WideString(location.begin(), location.end())));
}

// Copies the body to the file in blocks of kBlock. Each read takes what has arrived
// (the wait for it bounded by the receive time-out), so that a trickle cannot hold one
// read for long. False on a read or write error, once the deadline (on
// Env::Current()->NowMillis()) has passed, and as soon as the bytes received run past
// maxBytes (longer than any real file of its kind): nothing more is read.
bool CopyBody(HINTERNET request, HANDLE file, uint64_t maxBytes, uint64_t deadline, uint64_t* total) {
  std::string block(kBlock, '\0');
  DWORD filled = 0;
  auto flush = [&] {
    DWORD written = 0;
    bool ok = filled == 0 || (WriteFile(file, block.data(), filled, &written, nullptr) && written == filled);
    filled = 0;
    return ok;
  };
  for (;;) {
    if (Env::Current()->NowMillis() >= deadline) return false;
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(request, &available)) return false;
    if (available == 0) return flush();  // the end of the body
    DWORD room = kBlock - filled;
    DWORD read = 0;
    if (!WinHttpReadData(request, block.data() + filled, available < room ? available : room, &read)) return false;
    if (read == 0) return flush();
    if (read > maxBytes - *total) return false;
    *total += read;
    filled += read;
    if (filled == kBlock && !flush()) return false;
  }
}

}  // namespace

bool Win32Env::HttpDownload(const std::string& url, const WideString& path, uint64_t maxBytes,
                             uint64_t* received) {
  if (received) *received = 0;
  WideString temp;
  HANDLE file = win32::CreateTemporaryFor(path, &temp);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = false;
  uint64_t total = 0;
  const uint64_t deadline = Env::Current()->NowMillis() + kMaxDownloadMillis;
  {
    HttpHandle session(win32::OpenSystemProxySession(L"TarnUpdate"));
    if (session) {
      WinHttpSetTimeouts(session.get(), 0, kTimeoutMs, kTimeoutMs, kTimeoutMs);
      // Always from the server, never from a cache on the way.
      static const wchar_t kNoCache[] = L"Cache-Control: no-cache\r\nPragma: no-cache\r\n";
      // Redirects are judged here: followed only while they stay with the service asked.
      std::string current = url;
      for (int hop = 0; hop <= kMaxHttpRedirects; ++hop) {
        win32::HttpRequest opened;
        if (!win32::OpenHttpRequest(session.get(), current, L"GET", &opened)) break;
        HINTERNET request = opened.request.get();
        if (!WinHttpSendRequest(request, kNoCache, DWORD(-1), WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
            !WinHttpReceiveResponse(request, nullptr))
          break;
        DWORD status = StatusCode(request);
        if (IsRedirect(status)) {
          std::string next = RedirectTarget(request, current);
          if (next.empty() || !SameOrigin(url, next)) break;
          current = next;
          continue;
        }
        if (status == 200) ok = CopyBody(request, file, maxBytes, deadline, &total);
        break;
      }
    }
  }
  if (!ok) {
    win32::DiscardTemporary(file, temp);
    return false;
  }
  if (!win32::CommitTemporary(file, temp, path)) return false;
  if (received) *received = total;
  return true;
}

}  // namespace orl
