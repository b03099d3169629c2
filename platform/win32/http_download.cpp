// File downloads through the Windows internet functions (WinINet).
#include <windows.h>
#include <wininet.h>

#include "platform/url_origin.h"
#include "platform/win32/win32_env.h"
#include "platform/win32/win32_files.h"

namespace orl {

namespace {

constexpr DWORD kBlock = 256 * 1024;
constexpr DWORD kTimeoutMs = 60000;

struct InternetHandle {
  HINTERNET h;
  explicit InternetHandle(HINTERNET x) : h(x) {}
  ~InternetHandle() {
    if (h) InternetCloseHandle(h);
  }
};

// Reads until the block is full or the response has ended. False on a read error and once
// the download's deadline (on Env::Current()->NowMillis()) has passed; each read asks for
// what has arrived, so that a trickle cannot hold one read for long.
bool ReadBlock(HINTERNET url, char* block, DWORD* filled, uint64_t deadline) {
  *filled = 0;
  while (*filled < kBlock) {
    if (Env::Current()->NowMillis() >= deadline) return false;
    DWORD available = 0;
    if (!InternetQueryDataAvailable(url, &available, 0, 0)) return false;
    if (available == 0) break;
    DWORD read = 0;
    DWORD room = kBlock - *filled;
    if (!InternetReadFile(url, block + *filled, available < room ? available : room, &read)) return false;
    if (read == 0) break;
    *filled += read;
  }
  return true;
}

bool IsRedirect(DWORD status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The redirect's target as an absolute URL (a relative Location resolved against the
// URL asked for); empty when there is none.
std::string RedirectTarget(HINTERNET request, const std::string& current) {
  std::wstring location(2048, L'\0');
  DWORD size = DWORD(location.size() * sizeof(wchar_t));
  if (!HttpQueryInfoW(request, HTTP_QUERY_LOCATION, location.data(), &size, nullptr)) return {};
  location.resize(size / sizeof(wchar_t));
  WideString base = Utf8ToWide(current);
  std::wstring combined(4096, L'\0');
  DWORD length = DWORD(combined.size());
  if (!InternetCombineUrlW(reinterpret_cast<const wchar_t*>(base.c_str()), location.c_str(), combined.data(), &length,
                           ICU_NO_ENCODE))
    return {};
  combined.resize(length);
  return WideToUtf8(WideString(combined.begin(), combined.end()));
}

// Copies the body to the file in blocks; false on a read or write error, past the
// deadline, or when it runs past maxBytes (longer than any real file of its kind).
bool CopyBody(HINTERNET request, HANDLE file, uint64_t maxBytes, uint64_t deadline, uint64_t* total) {
  std::string block(kBlock, '\0');
  for (;;) {
    DWORD filled = 0;
    if (!ReadBlock(request, block.data(), &filled, deadline)) return false;
    if (filled == 0) return true;
    if (filled > maxBytes - *total) return false;
    *total += filled;
    DWORD written = 0;
    if (!WriteFile(file, block.data(), filled, &written, nullptr) || written != filled) return false;
    if (filled < kBlock) return true;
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
    InternetHandle inet(InternetOpenW(L"TarnUpdate", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (inet.h) {
      DWORD timeout = kTimeoutMs;
      InternetSetOptionW(inet.h, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof(timeout));
      InternetSetOptionW(inet.h, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof(timeout));
      // Redirects are judged here: followed only while they stay with the service asked.
      std::string current = url;
      for (int hop = 0; hop <= kMaxHttpRedirects; ++hop) {
        WideString w = Utf8ToWide(current);
        InternetHandle request(InternetOpenUrlW(inet.h, reinterpret_cast<const wchar_t*>(w.c_str()), nullptr, 0,
                                                INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                                                    INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_UI |
                                                    INTERNET_FLAG_NO_AUTO_REDIRECT,
                                                0));
        DWORD status = 0, size = sizeof(status);
        if (!request.h ||
            !HttpQueryInfoW(request.h, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
          break;
        if (IsRedirect(status)) {
          std::string next = RedirectTarget(request.h, current);
          if (next.empty() || !SameOrigin(url, next)) break;
          current = next;
          continue;
        }
        if (status == 200) ok = CopyBody(request.h, file, maxBytes, deadline, &total);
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
