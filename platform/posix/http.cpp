// HTTP form posts and downloads through libcurl.
#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "platform/posix/posix_env.h"
#include "platform/posix/posix_files.h"
#include "platform/url_origin.h"

namespace orl {

namespace {

// Downloads go to the file in blocks of this size.
constexpr size_t kDownloadBlock = 256 * 1024;
// A request that moves less than one byte a second for this long is given up, so a
// silent server cannot hold the caller for ever.
constexpr long kStallSeconds = 60;

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Returning less than was handed over makes libcurl end the transfer; so does an answer
// past the limit, and a failed allocation, which must not unwind through libcurl.
size_t AppendBody(char* data, size_t size, size_t count, void* userdata) {
  auto* body = static_cast<Bytes*>(userdata);
  size_t n = size * count;
  if (n > kMaxHttpAnswer - body->size()) return 0;
  try {
    body->append(data, n);
  } catch (...) {
    return 0;
  }
  return n;
}

bool IsRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The most of a redirect's body that is read (and dropped).
constexpr uint64_t kMaxRedirectBody = 64 * 1024;

// The download's bytes on their way to the temporary file, in blocks.
struct DownloadSink {
  CURL* curl = nullptr;
  int fd = -1;
  uint64_t maxBytes = 0;
  uint64_t total = 0;
  uint64_t redirectBody = 0;
  Bytes block;
  bool failed = false;

  bool Flush() {
    if (!block.empty() && !posix::WriteAll(fd, block.data(), block.size())) failed = true;
    block.clear();
    return !failed;
  }
};

size_t WriteBlock(char* data, size_t size, size_t count, void* userdata) {
  auto* sink = static_cast<DownloadSink*>(userdata);
  long status = 0;
  curl_easy_getinfo(sink->curl, CURLINFO_RESPONSE_CODE, &status);
  size_t n = size * count;
  if (IsRedirect(status)) {
    // A redirect's body is read and dropped (libcurl names the redirect's target only
    // for a transfer that ended well), up to a bound of its own.
    sink->redirectBody += n;
    return sink->redirectBody <= kMaxRedirectBody ? n : 0;
  }
  if (status != 200) return 0;  // an error page is not the file
  if (n > sink->maxBytes - sink->total) {
    sink->failed = true;  // longer than any real file of its kind: refused
    return 0;
  }
  sink->total += n;
  for (size_t done = 0; done < n;) {
    size_t take = std::min(n - done, kDownloadBlock - sink->block.size());
    sink->block.append(data + done, take);
    done += take;
    if (sink->block.size() == kDownloadBlock && !sink->Flush()) return 0;
  }
  return n;
}

void CommonOptions(CURL* c, const std::string& url) {
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // Redirects are judged here, never by libcurl (see HttpDownload).
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kStallSeconds);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
}

}  // namespace

HttpResult PosixEnv::HttpPostForm(const std::string& url, const std::vector<FormField>& fields,
                                  const std::string& user, const std::string& password) {
  GlobalInit();
  HttpResult result;
  CURL* c = curl_easy_init();
  if (!c) return result;
  CommonOptions(c, url);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "orlSettings");
  curl_mime* mime = curl_mime_init(c);
  for (const FormField& f : fields) {
    curl_mimepart* part = curl_mime_addpart(mime);
    curl_mime_name(part, f.name.c_str());
    curl_mime_data(part, f.value.data(), f.value.size());
    if (!f.fileName.empty()) {
      curl_mime_filename(part, f.fileName.c_str());
      curl_mime_type(part, f.contentType.empty() ? "application/octet-stream" : f.contentType.c_str());
    }
  }
  curl_easy_setopt(c, CURLOPT_MIMEPOST, mime);
  if (!user.empty()) {
    // Both schemes allowed: libcurl asks first and answers the challenge the server sends.
    curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC | CURLAUTH_DIGEST));
    curl_easy_setopt(c, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
  }
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &AppendBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &result.body);
  if (curl_easy_perform(c) == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    result.ok = true;
    result.status = int(status);
  } else {
    result.body.clear();
  }
  curl_easy_cleanup(c);
  curl_mime_free(mime);
  return result;
}

bool PosixEnv::HttpDownload(const std::string& url, const WideString& path, uint64_t maxBytes,
                             uint64_t* received) {
  GlobalInit();
  if (received) *received = 0;
  const std::string target = WideToUtf8(path);
  posix::TemporaryFile temp;
  if (!posix::CreateTemporaryFor(target, &temp)) return false;
  CURL* c = curl_easy_init();
  if (!c) {
    posix::DiscardTemporary(&temp);
    return false;
  }
  CommonOptions(c, url);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "TarnUpdate");
  // A length announced past the bound ends the transfer before its first byte.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(std::min<uint64_t>(maxBytes, INT64_MAX)));
  // Always from the server, never from a cache on the way.
  curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
  headers = curl_slist_append(headers, "Pragma: no-cache");
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  DownloadSink sink;
  sink.curl = c;
  sink.fd = temp.fd;
  sink.maxBytes = maxBytes;
  sink.block.reserve(kDownloadBlock);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &WriteBlock);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  // A redirect is followed only while it stays with the service that was asked.
  std::string current = url;
  bool ok = false;
  for (int hop = 0;; ++hop) {
    CURLcode done = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (IsRedirect(status)) {
      char* location = nullptr;
      curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location);
      if (!location || hop >= kMaxHttpRedirects || !SameOrigin(url, location)) break;
      current = location;
      curl_easy_setopt(c, CURLOPT_URL, current.c_str());
      sink.redirectBody = 0;
      continue;
    }
    ok = done == CURLE_OK && status == 200 && !sink.failed && sink.Flush();
    break;
  }
  curl_easy_cleanup(c);
  curl_slist_free_all(headers);
  if (!ok) {
    posix::DiscardTemporary(&temp);
    return false;
  }
  if (!posix::CommitTemporary(&temp, target)) return false;
  if (received) *received = sink.total;
  return true;
}

}  // namespace orl
