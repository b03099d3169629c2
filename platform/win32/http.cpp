// HTTP form posts through the Windows HTTP services (WinHTTP); the downloads are in
// http_download.cpp. Digest challenges that WinHTTP leaves unanswered are answered by
// http_digest.cpp.
#include <windows.h>
#include <winhttp.h>

#include "platform/win32/http_digest.h"
#include "platform/win32/win32_env.h"
#include "platform/win32/winhttp_request.h"

namespace orl {

namespace {

using win32::HttpHandle;
using win32::Wide;
using win32::StatusCode;

constexpr int kTimeoutMs = 60000;

// A quoted parameter of Content-Disposition; quotes and line breaks are percent-escaped
// as browsers do, so a name cannot end the header early.
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += "%22";
    else if (c == '\r') out += "%0D";
    else if (c == '\n') out += "%0A";
    else out += c;
  }
  return out + "\"";
}

// A boundary that occurs in none of the values.
std::string Boundary(const std::vector<FormField>& fields) {
  static const char hex[] = "0123456789abcdef";
  // Draws 16 hexadecimal digits, four random bits each, until the text is found in no value. A
  // value containing the boundary would be cut in two by the receiver.
  for (;;) {
    std::string b = "----orlFormBoundary";
    for (int i = 0; i < 16; ++i) b += hex[Env::Current()->Random() & 15];
    bool clash = false;
    for (const FormField& f : fields) clash = clash || f.value.find(b) != Bytes::npos;
    if (!clash) return b;
  }
}

// The multipart/form-data body (RFC 7578).
Bytes MultipartBody(const std::vector<FormField>& fields, const std::string& boundary) {
  // Each part is a boundary line, its headers, an empty line and the raw value. Only a field with
  // a fileName gets a Content-Type, application/octet-stream if it names none.
  Bytes body;
  for (const FormField& f : fields) {
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=" + Quoted(f.name);
    if (!f.fileName.empty()) {
      body += "; filename=" + Quoted(f.fileName) + "\r\n";
      body += "Content-Type: " + (f.contentType.empty() ? std::string("application/octet-stream") : f.contentType);
    }
    // The first line break ends the last header, whichever branch wrote it, and the second makes
    // the empty line before the value.
    body += "\r\n\r\n";
    body += f.value;
    body += "\r\n";
  }
  // The two hyphens after the boundary mark the end of the whole body; without them the receiver
  // would expect another part.
  body += "--" + boundary + "--\r\n";
  return body;
}

// False on a read error or when the body grows past kMaxHttpAnswer.
bool ReadBody(HINTERNET request, Bytes* out) {
  out->clear();
  for (;;) {
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(request, &available)) return false;
    // Nothing available means the answer has ended, so this is the normal way out.
    if (available == 0) return true;
    // Written as a subtraction so that it cannot overflow: out never grows past kMaxHttpAnswer, so
    // the difference is never negative.
    if (available > kMaxHttpAnswer - out->size()) return false;
    size_t at = out->size();
    out->resize(at + available);
    DWORD read = 0;
    if (!WinHttpReadData(request, out->data() + at, available, &read)) return false;
    // A read may deliver less than was announced; the unused tail is cut off before the next round
    // appends.
    out->resize(at + read);
    if (read == 0) return true;
  }
}

// The first WWW-Authenticate header offering Digest; empty when none.
std::string DigestChallenge(HINTERNET request) {
  // index selects which of several WWW-Authenticate headers is read, and WinHTTP advances it after
  // a successful query. The loop thus visits them in turn and ends when none is left.
  for (DWORD index = 0;;) {
    DWORD size = 0;
    DWORD before = index;
    // Called without a buffer to learn the size in bytes. This is expected to fail with
    // ERROR_INSUFFICIENT_BUFFER; any other error means there is no further header.
    WinHttpQueryHeaders(request, WINHTTP_QUERY_WWW_AUTHENTICATE, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size,
                        &index);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return {};
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    // The second query must fetch the very header that was just measured.
    index = before;
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_WWW_AUTHENTICATE, WINHTTP_HEADER_NAME_BY_INDEX, value.data(),
                             &size, &index))
      return {};
    // After success size no longer counts the terminator, so this leaves just the text.
    value.resize(size / sizeof(wchar_t));
    std::string text = WideToUtf8(WideString(value.begin(), value.end()));
    if (text.size() > 7 && (text.compare(0, 7, "Digest ") == 0 || text.compare(0, 7, "digest ") == 0)) return text;
  }
}

// Each digest answer gets a fresh value of 16 hexadecimal digits.
std::string ClientNonce() {
  static const char hex[] = "0123456789abcdef";
  std::string c;
  for (int i = 0; i < 16; ++i) c += hex[Env::Current()->Random() & 15];
  return c;
}

}  // namespace

HttpResult Win32Env::HttpPostForm(const std::string& url, const std::vector<FormField>& fields,
                                  const std::string& user, const std::string& password) {
  HttpResult result;
  HttpHandle session(WinHttpOpen(L"orlSettings", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                 WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) return result;
  WinHttpSetTimeouts(session.get(), 0, kTimeoutMs, kTimeoutMs, kTimeoutMs);
  // No redirect is followed: a body (with a password's answer, a support mail) must
  // never go on to a place the configuration does not name.
  win32::HttpRequest opened;
  if (!win32::OpenHttpRequest(session.get(), url, L"POST", &opened)) return result;
  const HttpHandle& request = opened.request;
  const std::wstring& path = opened.path;

  std::string boundary = Boundary(fields);
  Bytes body = MultipartBody(fields, boundary);
  std::wstring headers = Wide("Content-Type: multipart/form-data; boundary=" + boundary + "\r\n");
  bool systemAnswered = false, ownDigestSent = false;
  for (;;) {
    if (!WinHttpSendRequest(request.get(), headers.c_str(), DWORD(-1), body.data(), DWORD(body.size()),
                            DWORD(body.size()), 0) ||
        !WinHttpReceiveResponse(request.get(), nullptr))
      return result;
    DWORD status = StatusCode(request.get());
    DWORD supported = 0, first = 0, target = 0;
    bool challenged = status == HTTP_STATUS_DENIED && !user.empty() &&
                      WinHttpQueryAuthSchemes(request.get(), &supported, &first, &target);
    DWORD scheme = (supported & WINHTTP_AUTH_SCHEME_DIGEST)  ? WINHTTP_AUTH_SCHEME_DIGEST
                   : (supported & WINHTTP_AUTH_SCHEME_BASIC) ? WINHTTP_AUTH_SCHEME_BASIC
                                                             : 0;
    std::wstring wuser = Wide(user), wpassword = Wide(password);
    if (challenged && scheme != 0 && !systemAnswered) {
      // The server's challenge: let WinHTTP answer it with the configured credentials,
      // preferring Digest, which does not send the password itself.
      systemAnswered = WinHttpSetCredentials(request.get(), target, scheme, wuser.c_str(), wpassword.c_str(), nullptr);
      if (systemAnswered) {
        Bytes discarded;
        ReadBody(request.get(), &discarded);
        continue;
      }
    }
    if (challenged && scheme == WINHTTP_AUTH_SCHEME_DIGEST && !ownDigestSent) {
      // Still refused: a WinHTTP without Digest support (Wine's) sent nothing. Answer
      // the challenge here.
      std::string authorization = DigestAuthorization(DigestChallenge(request.get()), "POST",
                                                      WideToUtf8(WideString(path.begin(), path.end())),
                                                      user, password, ClientNonce());
      std::wstring header = Wide("Authorization: " + authorization);
      if (!authorization.empty() &&
          WinHttpAddRequestHeaders(request.get(), header.c_str(), DWORD(-1),
                                   WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
        ownDigestSent = true;
        Bytes discarded;
        ReadBody(request.get(), &discarded);
        continue;
      }
    }
    result.status = int(status);
    result.ok = ReadBody(request.get(), &result.body);
    if (!result.ok) result.body.clear();
    return result;
  }
}

}  // namespace orl
