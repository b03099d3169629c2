// HTTP form posts and downloads through libcurl.
#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/posix/posix_env.h"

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

struct DownloadSink {
  CURL* curl = nullptr;
  FILE* file = nullptr;
  Bytes block;
  bool failed = false;

  bool Flush() {
    if (!block.empty() && std::fwrite(block.data(), 1, block.size(), file) != block.size()) failed = true;
    block.clear();
    return !failed;
  }
};

size_t WriteBlock(char* data, size_t size, size_t count, void* userdata) {
  auto* sink = static_cast<DownloadSink*>(userdata);
  long status = 0;
  curl_easy_getinfo(sink->curl, CURLINFO_RESPONSE_CODE, &status);
  if (status != 200) return 0;  // an error page is not the file; abort the transfer
  size_t n = size * count;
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
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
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

bool PosixEnv::HttpDownload(const std::string& url, const WideString& path) {
  GlobalInit();
  // The target is created (emptied) first, whatever the server answers.
  FILE* file = std::fopen(WideToUtf8(path).c_str(), "wb");
  if (!file) return false;
  CURL* c = curl_easy_init();
  if (!c) {
    std::fclose(file);
    return false;
  }
  CommonOptions(c, url);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "TarnUpdate");
  // Always from the server, never from a cache on the way.
  curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
  headers = curl_slist_append(headers, "Pragma: no-cache");
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  DownloadSink sink;
  sink.curl = c;
  sink.file = file;
  sink.block.reserve(kDownloadBlock);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &WriteBlock);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  bool ok = curl_easy_perform(c) == CURLE_OK;
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  ok = ok && status == 200 && sink.Flush();
  curl_easy_cleanup(c);
  curl_slist_free_all(headers);
  ok = std::fflush(file) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  return ok;
}

}  // namespace orl
