/*
 * Answers an HTTP Digest challenge with a ready Authorization header value, computed without
 * touching the network. The challenge text is split into a map of lower-case parameter names, the
 * algorithm, nonce and qop are checked, and then two MD5 hashes are combined with the nonce into
 * the response. Each call stands alone: no nonce or counter is kept between calls, and the client
 * nonce comes from the caller. An empty string is the failure result throughout, so every hash is
 * tested before it is used.
 */
#include "platform/win32/http_digest.h"

#include <windows.h>
#include <wincrypt.h>

#include <cctype>
#include <map>

namespace orl {

namespace {

// Lower-case hexadecimal MD5 through the system's CryptoAPI provider; empty on failure.
std::string Md5Hex(const std::string& data) {
  HCRYPTPROV provider = 0;
  if (!CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) return {};
  std::string out;
  HCRYPTHASH hash = 0;
  if (CryptCreateHash(provider, CALG_MD5, 0, 0, &hash)) {
    BYTE digest[16];
    DWORD size = sizeof(digest);
    // The hash value can be read only after all the data has gone in; the size check keeps a
    // result of any other length from being turned into text.
    if (CryptHashData(hash, reinterpret_cast<const BYTE*>(data.data()), DWORD(data.size()), 0) &&
        CryptGetHashParam(hash, HP_HASHVAL, digest, &size, 0) && size == 16) {
      static const char hex[] = "0123456789abcdef";
      for (BYTE b : digest) {
        out += hex[b >> 4];
        out += hex[b & 15];
      }
    }
    CryptDestroyHash(hash);
  }
  CryptReleaseContext(provider, 0);
  return out;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The parameters of a challenge: name=value or name="value", separated by commas.
std::map<std::string, std::string> Parameters(const std::string& text) {
  std::map<std::string, std::string> out;
  size_t p = 0;
  while (p < text.size()) {
    while (p < text.size() && (text[p] == ' ' || text[p] == ',' || text[p] == '\t')) ++p;
    size_t eq = text.find('=', p);
    if (eq == std::string::npos) break;
    std::string name = Lower(text.substr(p, eq - p));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    p = eq + 1;
    std::string value;
    // Inside quotes a comma is part of the value and a backslash makes the next character literal,
    // so "a\"b, c" gives a"b, c.
    if (p < text.size() && text[p] == '"') {
      for (++p; p < text.size() && text[p] != '"'; ++p) {
        if (text[p] == '\\' && p + 1 < text.size()) ++p;
        value += text[p];
      }
      ++p;
    } else {
      size_t e = text.find(',', p);
      value = text.substr(p, e == std::string::npos ? std::string::npos : e - p);
      while (!value.empty() && value.back() == ' ') value.pop_back();
      p = e == std::string::npos ? text.size() : e;
    }
    // A parameter given twice keeps its last value.
    out[name] = value;
  }
  return out;
}

// A value quoted for the header; quotes and backslashes escaped.
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string DigestAuthorization(const std::string& challenge, const std::string& method, const std::string& uri,
                                const std::string& user, const std::string& password, const std::string& cnonce) {
  // A challenge shorter than seven characters fails this comparison, so the substr(7) below never
  // starts past the end.
  if (Lower(challenge.substr(0, 7)) != "digest ") return {};
  std::map<std::string, std::string> p = Parameters(challenge.substr(7));
  std::string algorithm = p.count("algorithm") ? Lower(p["algorithm"]) : "md5";
  if (algorithm != "md5" || p["nonce"].empty()) return {};
  bool qopAuth = false;
  if (p.count("qop")) {
    // Commas around the list let the search match whole entries only: "auth-int, auth" becomes
    // ",auth-int,,auth,", which contains ",auth,", while ",auth-int," alone does not.
    std::string qops = "," + Lower(p["qop"]) + ",";
    for (char& c : qops)
      if (c == ' ') c = ',';
    if (qops.find(",auth,") == std::string::npos) return {};  // only auth-int offered
    qopAuth = true;
  }
  std::string ha1 = Md5Hex(user + ":" + p["realm"] + ":" + password);
  std::string ha2 = Md5Hex(method + ":" + uri);
  if (ha1.empty() || ha2.empty()) return {};
  // The count of requests made with this nonce, as eight hexadecimal digits; the hash and the
  // header must carry the same text.
  const std::string nc = "00000001";
  std::string response = qopAuth ? Md5Hex(ha1 + ":" + p["nonce"] + ":" + nc + ":" + cnonce + ":auth:" + ha2)
                                 : Md5Hex(ha1 + ":" + p["nonce"] + ":" + ha2);
  if (response.empty()) return {};
  std::string h = "Digest username=" + Quote(user) + ", realm=" + Quote(p["realm"]) + ", nonce=" + Quote(p["nonce"]) +
                  ", uri=" + Quote(uri) + ", response=" + Quote(response) + ", algorithm=MD5";
  if (qopAuth) h += ", qop=auth, nc=" + nc + ", cnonce=" + Quote(cnonce);
  // The server expects its opaque value back unchanged, so it is sent only when the challenge had
  // one.
  if (p.count("opaque")) h += ", opaque=" + Quote(p["opaque"]);
  return h;
}

}  // namespace orl
