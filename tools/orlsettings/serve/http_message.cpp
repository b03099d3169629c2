/*
 * Reads one HTTP/1.x request from a connection and turns a response into bytes. ReadRequest
 * collects data up to the blank line, takes apart the request line, query and headers, and then
 * reads the body by its Content-Length. It returns 0 for a complete request, an HTTP status for
 * one to refuse, and -1 when the connection ended and no answer is due. Header names are stored in
 * lower case, so Header must be asked in lower case. Each response announces that the connection
 * closes.
 */
#include "http_message.h"

#include <algorithm>
#include <cctype>

namespace orlcli {

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 303: return "See Other";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 422: return "Unprocessable Content";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    default: return "Status";
  }
}

bool ParseQuery(const std::string& text, std::map<std::string, std::string>* out) {
  size_t pos = 0;
  // pos may equal the size after a trailing '&': "a=1&" gives one more, empty pair, which is
  // skipped.
  while (pos <= text.size() && !text.empty()) {
    size_t end = text.find('&', pos);
    if (end == std::string::npos) end = text.size();
    std::string pair = text.substr(pos, end - pos);
    if (!pair.empty()) {
      size_t eq = pair.find('=');
      std::string key, value;
      // Decoding follows the split, so "%26" and "%3D" stay part of a key or value. Without '='
      // the whole pair is the key and its value is empty; a repeated key keeps its last value.
      if (!PercentDecode(pair.substr(0, eq), true, &key)) return false;
      if (eq != std::string::npos && !PercentDecode(pair.substr(eq + 1), true, &value)) return false;
      (*out)[key] = value;
    }
    pos = end + 1;
  }
  return true;
}

}  // namespace

std::string HttpRequest::Header(const std::string& name) const {
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

bool PercentDecode(const std::string& text, bool plusIsSpace, std::string* out) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // Both digits must be there: "%2F" gives 2 * 16 + 15 = 47, a slash, while "%2" at the end of
      // the text fails.
      int hi = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
      int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
      if (hi < 0 || lo < 0) return false;
      out->push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else if (c == '+' && plusIsSpace) {
      out->push_back(' ');
    } else {
      out->push_back(c);
    }
  }
  return true;
}

int ReadRequest(Connection& connection, HttpRequest* request) {
  std::string data;
  char buffer[16384];
  size_t headerEnd;
  // All data is searched again after each read, as the blank line may be split between two reads.
  while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
    if (data.size() > kMaxHeaderBytes) return 431;
    long got = connection.Receive(buffer, sizeof buffer);
    // A connection that closes without sending anything is no request and gets no answer; a header
    // cut short gets 400.
    if (got <= 0) return data.empty() ? -1 : 400;
    data.append(buffer, static_cast<size_t>(got));
  }
  // The last read can bring the blank line and pass the limit at once, which the check inside the
  // loop does not see.
  if (headerEnd > kMaxHeaderBytes) return 431;

  size_t lineEnd = data.find("\r\n");
  std::string line = data.substr(0, lineEnd);
  // The target lies between the first and the last space: in "GET / HTTP/1.1" these are at 3 and
  // 5. A single space means that a part is missing.
  size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
  if (sp1 == std::string::npos || sp2 == sp1) return 400;
  request->method = line.substr(0, sp1);
  std::string target = line.substr(sp1 + 1, sp2 - sp1 - 1);
  std::string version = line.substr(sp2 + 1);
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return 400;
  if (target.empty() || target[0] != '/') return 400;
  size_t question = target.find('?');
  // The query is cut off before decoding, so "%3F" stays in the path as a question mark. A plus
  // sign in a path is kept as it is.
  if (!PercentDecode(target.substr(0, question), false, &request->path)) return 400;
  if (question != std::string::npos && !ParseQuery(target.substr(question + 1), &request->query)) return 400;

  for (size_t pos = lineEnd + 2; pos < headerEnd;) {
    // Always found, since the last header line ends at headerEnd, where the blank line's own
    // "\r\n" begins.
    size_t end = data.find("\r\n", pos);
    std::string field = data.substr(pos, end - pos);
    pos = end + 2;
    size_t colon = field.find(':');
    if (colon == std::string::npos || colon == 0) return 400;
    std::string name = Lower(field.substr(0, colon));
    std::string value = Trim(field.substr(colon + 1));
    // A second Host or Content-Length could let two readers see two requests.
    if ((name == "host" || name == "content-length") && request->headers.count(name)) return 400;
    request->headers[name] = value;
  }
  if (!request->headers.count("host")) return 400;
  // Only bodies with a Content-Length are read; a chunked one would otherwise be taken for an
  // empty or wrongly sized body.
  if (request->headers.count("transfer-encoding")) return 501;

  size_t length = 0;
  std::string lengthText = request->Header("content-length");
  if (!lengthText.empty()) {
    // Twelve digits stay far below the limit of a 64-bit size_t, so the sum below cannot wrap
    // there before it is compared with kMaxBodyBytes.
    if (lengthText.size() > 12) return 413;
    for (char c : lengthText) {
      if (c < '0' || c > '9') return 400;
      length = length * 10 + static_cast<size_t>(c - '0');
    }
  } else if (request->method == "POST" || request->method == "PUT") {
    return 411;
  }
  if (length > kMaxBodyBytes) return 413;
  // The read that brought the blank line may have brought the start of the body too; bytes beyond
  // the announced length are dropped.
  request->body = data.substr(headerEnd + 4);
  if (request->body.size() > length) request->body.resize(length);
  while (request->body.size() < length) {
    // Asks for no more than is still missing, so the body ends exactly at length.
    long got = connection.Receive(buffer, std::min(sizeof buffer, length - request->body.size()));
    if (got <= 0) return -1;
    request->body.append(buffer, static_cast<size_t>(got));
  }
  return 0;
}

std::string SerializeResponse(const HttpResponse& response) {
  std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
  out += "Content-Type: " + response.contentType + "\r\n";
  out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  out += "Connection: close\r\n";
  // Names and values go out unchanged, so callers must keep line breaks out of them; one would
  // start a new header.
  for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
  out += "\r\n";
  out += response.body;
  return out;
}

}  // namespace orlcli
