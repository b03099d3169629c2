#include "platform/win32/winhttp_request.h"

#include "platform/win32/win32_env.h"

namespace orl::win32 {

std::wstring Wide(const std::string& utf8) {
  WideString w = Utf8ToWide(utf8);
  return std::wstring(w.begin(), w.end());
}

bool OpenHttpRequest(HINTERNET session, const std::string& url, const wchar_t* verb, HttpRequest* out) {
  out->request.Reset();
  out->connection.Reset();
  std::wstring wurl = Wide(url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof(parts);
  parts.dwHostNameLength = DWORD(-1);
  parts.dwUrlPathLength = DWORD(-1);
  parts.dwExtraInfoLength = DWORD(-1);
  if (!WinHttpCrackUrl(wurl.c_str(), DWORD(wurl.size()), 0, &parts)) return false;
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return false;
  std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  out->path.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
  if (parts.lpszExtraInfo) out->path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  // A fragment is the client's own; it is never sent.
  size_t hash = out->path.find(L'#');
  if (hash != std::wstring::npos) out->path.erase(hash);
  if (out->path.empty()) out->path = L"/";
  out->connection.Reset(WinHttpConnect(session, host.c_str(), parts.nPort, 0));
  if (!out->connection) return false;
  DWORD flags = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
  out->request.Reset(WinHttpOpenRequest(out->connection.get(), verb, out->path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                        WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
  DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER, disable = WINHTTP_DISABLE_REDIRECTS;
  bool noRedirects =
      out->request && WinHttpSetOption(out->request.get(), WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);
  noRedirects = (out->request && WinHttpSetOption(out->request.get(), WINHTTP_OPTION_DISABLE_FEATURE, &disable,
                                                  sizeof disable)) ||
                noRedirects;
  if (!noRedirects) {
    out->request.Reset();
    out->connection.Reset();
    return false;
  }
  return true;
}

HINTERNET OpenSystemProxySession(const wchar_t* agent) {
  HINTERNET session =
      WinHttpOpen(agent, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  if (!session)
    session = WinHttpOpen(agent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  return session;
}

DWORD StatusCode(HINTERNET request) {
  DWORD status = 0, size = sizeof(status);
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                           &status, &size, WINHTTP_NO_HEADER_INDEX))
    return 0;
  return status;
}

}  // namespace orl::win32
