/*
 * Turns the bytes of a connection into an HttpRequest and an HttpResponse back into bytes.
 * ReadHead gathers input until the blank line that ends a head, checks the request line and each
 * field, and stores the announced length; ReadBody then takes that many bytes, so it must follow a
 * ReadHead that returned 0. Both draw on one buffer, data_, which More fills, so body bytes that
 * arrive along with the head are kept for ReadBody. The parsing is strict: input that could be
 * read in two ways is refused, not repaired.
 */
#include "http_message.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>

namespace orlcli {

namespace {

std::string Lower(std::string text) {
  // tolower is undefined for negative values, which a plain char may hold for bytes from 0x80 up,
  // hence the cast.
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

// The characters of a method or a header name (a "token" of HTTP).
bool IsTokenChar(char c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// An empty text is no token, so a field line that starts with its colon is refused.
bool IsToken(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsTokenChar);
}

// A header value may hold tabs and bytes from 0x20 up, but no other control character
// (a NUL or a lone CR or LF could make two readers see two different requests).
bool IsFieldValue(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u == '\t' || (u >= 0x20 && u != 0x7f);
  });
}

// Header fields of which a request may hold only one: the guard and the body length
// must see what every other reader of the request would see.
bool Singular(const std::string& name) {
  // Compares lower-case names, so the caller lowers them first. Of a repeated field not listed
  // here, the last value wins.
  return name == "host" || name == "content-length" || name == "origin" || name == "x-orl-token" ||
         name == "sec-fetch-site" || name == "content-type" || name == "transfer-encoding";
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
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 422: return "Unprocessable Content";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

// Splits at & and = before decoding, so an escaped %26 or %3D stays part of a key or value. Empty
// pieces are skipped and a key without = gets an empty value: "a=1&&b" gives a as "1" and b as "".
// A repeated key keeps its last value. After a broken escape, *out may hold the earlier pairs.
bool ParseQuery(const std::string& text, std::map<std::string, std::string>* out) {
  size_t pos = 0;
  while (pos <= text.size() && !text.empty()) {
    size_t end = text.find('&', pos);
    if (end == std::string::npos) end = text.size();
    std::string pair = text.substr(pos, end - pos);
    if (!pair.empty()) {
      size_t eq = pair.find('=');
      std::string key, value;
      if (!PercentDecode(pair.substr(0, eq), true, &key)) return false;
      if (eq != std::string::npos && !PercentDecode(pair.substr(eq + 1), true, &value)) return false;
      (*out)[key] = value;
    }
    // Steps past the separator; after the last piece this exceeds the size and ends the loop.
    pos = end + 1;
  }
  return true;
}

}  // namespace

std::string HttpRequest::Header(const std::string& name) const {
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

// Decodes in a single pass, so "%2541" becomes "%41" and not "A". *out is cleared first, so it
// must not be the same string as text.
bool PercentDecode(const std::string& text, bool plusIsSpace, std::string* out) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // A digit beyond the end counts as invalid, so "%4" at the end of the text fails.
      int hi = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
      int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
      if (hi < 0 || lo < 0) return false;
      // For "%2F" this is 2 * 16 + 15 = 47, the slash.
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

RequestReader::RequestReader(Connection& connection, std::function<bool()> cancelled)
    : connection_(connection), cancelled_(std::move(cancelled)) {}

long RequestReader::More(Clock::time_point deadline) {
  char buffer[16384];
  for (;;) {
    if (cancelled_ && cancelled_()) return kReadCancelled;
    Clock::time_point now = Clock::now();
    if (now >= deadline) return 408;
    // Short waits while the server may cancel; the rest of the time, never past the deadline.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
    // The remainder was cut to whole milliseconds and raised by one, so 0.4 ms left waits 1 ms
    // instead of spinning on waits of zero.
    int wait = static_cast<int>(std::min<int64_t>(left, cancelled_ ? 50 : 1000));
    long got = connection_.Receive(buffer, sizeof buffer, wait);
    // Only this short wait ran out; the loop asks about cancelling and the deadline again.
    if (got == kReceiveTimedOut) continue;
    if (got <= 0) return kReadSilent;
    data_.append(buffer, static_cast<size_t>(got));
    return got;
  }
}

int RequestReader::ReadHead(HttpRequest* request, Clock::time_point deadline, size_t maxHeadBytes) {
  size_t headerEnd;
  size_t from = 0;
  while ((headerEnd = data_.find("\r\n\r\n", from)) == std::string::npos) {
    if (data_.size() > maxHeadBytes) return 431;
    // The blank line may be split between two receives, so the next search starts three bytes
    // back; below three bytes the subtraction would wrap around.
    from = data_.size() < 3 ? 0 : data_.size() - 3;
    long got = More(deadline);
    if (got == kReadCancelled) return kReadCancelled;
    if (got == 408 || got == kReadSilent) {
      if (data_.empty()) return kReadSilent;
      return got == 408 ? 408 : 400;
    }
  }
  // One receive can bring the end of the head along with too many bytes, which the check inside
  // the loop does not see.
  if (headerEnd + 4 > maxHeadBytes) return 431;

  size_t lineEnd = data_.find("\r\n");
  // This view and those cut from it point into data_, which must stay unchanged until their
  // contents are copied.
  std::string_view line(data_.data(), lineEnd);
  size_t sp1 = line.find(' ');
  size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
  // Exactly two spaces are accepted.
  if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos) return 400;
  std::string_view method = line.substr(0, sp1);
  std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
  std::string_view version = line.substr(sp2 + 1);
  if (!IsToken(method)) return 400;
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return 400;
  if (target.empty() || target[0] != '/') return 400;
  for (char c : target) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return 400;
  }
  request->method = std::string(method);
  size_t question = target.find('?');
  // Without a question mark the count is npos and the whole target is the path. A plus sign stays
  // a plus here, while ParseQuery turns it into a space.
  if (!PercentDecode(std::string(target.substr(0, question)), false, &request->path)) return 400;
  if (question != std::string_view::npos && !ParseQuery(std::string(target.substr(question + 1)), &request->query)) {
    return 400;
  }

  // The last field ends where the blank line's four bytes begin, so the search for its line end
  // always succeeds.
  for (size_t pos = lineEnd + 2; pos < headerEnd;) {
    size_t end = data_.find("\r\n", pos);
    std::string_view field(data_.data() + pos, end - pos);
    pos = end + 2;
    // No space before the colon (so "Host : evil" is no Host for one reader and a
    // Host for another), no folded lines, no control characters.
    size_t colon = field.find(':');
    // A folded line starts with a space or tab, so what precedes its colon is no token.
    if (colon == std::string_view::npos || !IsToken(field.substr(0, colon))) return 400;
    std::string_view rawValue = field.substr(colon + 1);
    if (!IsFieldValue(rawValue)) return 400;
    std::string name = Lower(std::string(field.substr(0, colon)));
    if (Singular(name) && request->headers.count(name)) return 400;
    request->headers[name] = Trim(std::string(rawValue));
  }
  if (!request->headers.count("host")) return 400;
  // Bodies are measured by Content-Length alone, so a transfer coding is refused.
  if (request->headers.count("transfer-encoding")) return 501;

  size_t length = 0;
  auto lengthField = request->headers.find("content-length");
  if (lengthField != request->headers.end()) {
    const std::string& text = lengthField->second;
    // Without this check an empty value would pass the digit loop and count as 0.
    if (text.empty()) return 400;
    for (char c : text) {
      if (c < '0' || c > '9') return 400;
      if (length > kMaxBodyBytes) return 413;  // stops before the number could overflow
      length = length * 10 + static_cast<size_t>(c - '0');
    }
  } else if (request->method == "POST" || request->method == "PUT") {
    return 411;
  }
  // The loop tests the length before adding each digit, so the last one is judged here: 99999999
  // passes the loop but exceeds 67108864.
  if (length > kMaxBodyBytes) return 413;
  request->contentLength = length;
  data_.erase(0, headerEnd + 4);  // what came after the head: the start of the body
  return 0;
}

int RequestReader::ReadBody(HttpRequest* request, Clock::time_point deadline, size_t maxBodyBytes) {
  const size_t length = request->contentLength;
  if (length > maxBodyBytes) return 413;
  while (data_.size() < length) {
    long got = More(deadline);
    if (got == kReadCancelled || got == 408 || got == kReadSilent) return static_cast<int>(got);
  }
  // Drops bytes beyond the announced length; a connection carries one request.
  data_.resize(length);
  request->body = std::move(data_);
  // A moved-from string has unspecified contents, so it is emptied explicitly.
  data_.clear();
  return 0;
}

std::string SerializeResponse(const HttpResponse& response) {
  std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
  out += "Content-Type: " + response.contentType + "\r\n";
  out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  out += "Connection: close\r\n";
  for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
  out += "\r\n";
  out += response.body;
  return out;
}

}  // namespace orlcli
