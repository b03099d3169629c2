// File downloads through the Windows internet functions (WinINet).
#include <windows.h>
#include <wininet.h>

#include "platform/win32/win32_env.h"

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

// Reads until the block is full or the response has ended. False on a read error.
bool ReadBlock(HINTERNET url, char* block, DWORD* filled) {
  *filled = 0;
  while (*filled < kBlock) {
    DWORD read = 0;
    if (!InternetReadFile(url, block + *filled, kBlock - *filled, &read)) return false;
    if (read == 0) break;
    *filled += read;
  }
  return true;
}

}  // namespace

bool Win32Env::HttpDownload(const std::string& url, const WideString& path) {
  // The target is created (emptied) first, whatever the server answers.
  HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = false;
  {
    InternetHandle inet(InternetOpenW(L"TarnUpdate", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (inet.h) {
      DWORD timeout = kTimeoutMs;
      InternetSetOptionW(inet.h, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof(timeout));
      InternetSetOptionW(inet.h, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof(timeout));
      WideString w = Utf8ToWide(url);
      InternetHandle request(InternetOpenUrlW(inet.h, reinterpret_cast<const wchar_t*>(w.c_str()), nullptr, 0,
                                              INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                                                  INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_UI,
                                              0));
      DWORD status = 0, size = sizeof(status);
      if (request.h &&
          HttpQueryInfoW(request.h, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) &&
          status == 200) {
        std::string block(kBlock, '\0');
        ok = true;
        for (;;) {
          DWORD filled = 0;
          if (!ReadBlock(request.h, block.data(), &filled)) {
            ok = false;
            break;
          }
          if (filled == 0) break;
          DWORD written = 0;
          if (!WriteFile(file, block.data(), filled, &written, nullptr) || written != filled) {
            ok = false;
            break;
          }
          if (filled < kBlock) break;
        }
      }
    }
  }
  ok = FlushFileBuffers(file) && ok;
  ok = CloseHandle(file) && ok;
  return ok;
}

}  // namespace orl
