// HTTP form posts and downloads through libcurl, which is loaded at the first request
// (dlopen of the system's own), so that a process that never asks for one maps neither
// it nor its TLS stack.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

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

// The functions of libcurl this file calls, bound at run time.
struct CurlApi {
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_mime_init) mime_init;
  decltype(&curl_mime_addpart) mime_addpart;
  decltype(&curl_mime_name) mime_name;
  decltype(&curl_mime_data) mime_data;
  decltype(&curl_mime_filename) mime_filename;
  decltype(&curl_mime_type) mime_type;
  decltype(&curl_mime_free) mime_free;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
};

template <typename F>
bool BindCurl(void* lib, const char* name, F* out) {
  *out = reinterpret_cast<F>(::dlsym(lib, name));
  return *out != nullptr;
}

// Loads libcurl once per process (it stays loaded: its global state cannot be torn
// down while other threads may use it) and initialises it. Null when it is missing or
// lacks a function, and then every request fails.
const CurlApi* Curl() {
  static const CurlApi* api = []() -> const CurlApi* {
    void* lib = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    static CurlApi a{};
    bool ok = BindCurl(lib, "curl_global_init", &a.global_init) && BindCurl(lib, "curl_easy_init", &a.easy_init) &&
              BindCurl(lib, "curl_easy_setopt", &a.easy_setopt) &&
              BindCurl(lib, "curl_easy_getinfo", &a.easy_getinfo) &&
              BindCurl(lib, "curl_easy_perform", &a.easy_perform) &&
              BindCurl(lib, "curl_easy_cleanup", &a.easy_cleanup) && BindCurl(lib, "curl_mime_init", &a.mime_init) &&
              BindCurl(lib, "curl_mime_addpart", &a.mime_addpart) && BindCurl(lib, "curl_mime_name", &a.mime_name) &&
              BindCurl(lib, "curl_mime_data", &a.mime_data) &&
              BindCurl(lib, "curl_mime_filename", &a.mime_filename) && BindCurl(lib, "curl_mime_type", &a.mime_type) &&
              BindCurl(lib, "curl_mime_free", &a.mime_free) && BindCurl(lib, "curl_slist_append", &a.slist_append) &&
              BindCurl(lib, "curl_slist_free_all", &a.slist_free_all);
    if (!ok || a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
    return &a;
  }();
  return api;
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
  const CurlApi* api = nullptr;
  CURL* curl = nullptr;
  uint64_t deadline = 0;  // on Env::Current()->NowMillis()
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
  const CurlApi* api = sink->api;
  long status = 0;
  api->easy_getinfo(sink->curl, CURLINFO_RESPONSE_CODE, &status);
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

// Called by libcurl while a download runs, also while no byte arrives (about once a
// second); a non-zero result ends the transfer once the download's time is up.
int CheckDeadline(void* userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* sink = static_cast<DownloadSink*>(userdata);
  if (Env::Current()->NowMillis() < sink->deadline) return 0;
  sink->failed = true;
  return 1;
}

void CommonOptions(const CurlApi* api, CURL* c, const std::string& url) {
  api->easy_setopt(c, CURLOPT_URL, url.c_str());
  api->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // Redirects are judged here, never by libcurl (see HttpDownload).
  api->easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  api->easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kStallSeconds);
  api->easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  api->easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
}

}  // namespace

HttpResult PosixEnv::HttpPostForm(const std::string& url, const std::vector<FormField>& fields,
                                  const std::string& user, const std::string& password) {
  HttpResult result;
  const CurlApi* api = Curl();
  if (!api) return result;
  CURL* c = api->easy_init();
  if (!c) return result;
  CommonOptions(api, c, url);
  api->easy_setopt(c, CURLOPT_USERAGENT, "orlSettings");
  curl_mime* mime = api->mime_init(c);
  for (const FormField& f : fields) {
    curl_mimepart* part = api->mime_addpart(mime);
    api->mime_name(part, f.name.c_str());
    api->mime_data(part, f.value.data(), f.value.size());
    if (!f.fileName.empty()) {
      api->mime_filename(part, f.fileName.c_str());
      api->mime_type(part, f.contentType.empty() ? "application/octet-stream" : f.contentType.c_str());
    }
  }
  api->easy_setopt(c, CURLOPT_MIMEPOST, mime);
  if (!user.empty()) {
    // Both schemes allowed: libcurl asks first and answers the challenge the server sends.
    api->easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC | CURLAUTH_DIGEST));
    api->easy_setopt(c, CURLOPT_USERNAME, user.c_str());
    api->easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
  }
  api->easy_setopt(c, CURLOPT_WRITEFUNCTION, &AppendBody);
  api->easy_setopt(c, CURLOPT_WRITEDATA, &result.body);
  if (api->easy_perform(c) == CURLE_OK) {
    long status = 0;
    api->easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    result.ok = true;
    result.status = int(status);
  } else {
    result.body.clear();
  }
  api->easy_cleanup(c);
  api->mime_free(mime);
  return result;
}

bool PosixEnv::HttpDownload(const std::string& url, const WideString& path, uint64_t maxBytes,
                             uint64_t* received) {
  if (received) *received = 0;
  const CurlApi* api = Curl();
  if (!api) return false;
  const std::string target = WideToUtf8(path);
  posix::TemporaryFile temp;
  if (!posix::CreateTemporaryFor(target, &temp)) return false;
  CURL* c = api->easy_init();
  if (!c) {
    posix::DiscardTemporary(&temp);
    return false;
  }
  CommonOptions(api, c, url);
  api->easy_setopt(c, CURLOPT_USERAGENT, "TarnUpdate");
  // A length announced past the bound ends the transfer before its first byte.
  api->easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(std::min<uint64_t>(maxBytes, INT64_MAX)));
  // Always from the server, never from a cache on the way.
  curl_slist* headers = api->slist_append(nullptr, "Cache-Control: no-cache");
  headers = api->slist_append(headers, "Pragma: no-cache");
  api->easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  DownloadSink sink;
  sink.api = api;
  sink.curl = c;
  sink.deadline = Env::Current()->NowMillis() + kMaxDownloadMillis;
  sink.fd = temp.fd;
  sink.maxBytes = maxBytes;
  sink.block.reserve(kDownloadBlock);
  api->easy_setopt(c, CURLOPT_WRITEFUNCTION, &WriteBlock);
  api->easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  api->easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &CheckDeadline);
  api->easy_setopt(c, CURLOPT_XFERINFODATA, &sink);
  api->easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  // A redirect is followed only while it stays with the service that was asked.
  std::string current = url;
  bool ok = false;
  for (int hop = 0;; ++hop) {
    CURLcode done = api->easy_perform(c);
    long status = 0;
    api->easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (IsRedirect(status)) {
      char* location = nullptr;
      api->easy_getinfo(c, CURLINFO_REDIRECT_URL, &location);
      if (!location || hop >= kMaxHttpRedirects || !SameOrigin(url, location)) break;
      current = location;
      api->easy_setopt(c, CURLOPT_URL, current.c_str());
      sink.redirectBody = 0;
      continue;
    }
    ok = done == CURLE_OK && status == 200 && !sink.failed && sink.Flush();
    break;
  }
  api->easy_cleanup(c);
  api->slist_free_all(headers);
  if (!ok) {
    posix::DiscardTemporary(&temp);
    return false;
  }
  if (!posix::CommitTemporary(&temp, target)) return false;
  if (received) *received = sink.total;
  return true;
}

}  // namespace orl
