// The editor's HTTP request reader on arbitrary bytes, arriving in reads of sizes the
// input picks, under limits the input picks: it must end with a request, a status to
// answer or a silent end, never read on far past a limit, and a request it accepts must
// hold to what it checked (a token method, a path from "/", a Host, lower-case header
// names, a body exactly as long as announced and within its bound).
//
// The first bytes steer: [0] the head bound, [1] the body bound, [2] after how many
// reads the server cancels (255: never), [3] how the input ends (the peer closes, or
// goes silent until the deadline passes), [4..11] the sizes of the reads in turn. The
// rest is what the client sends. Nothing reaches the network.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/orlsettings/serve/http_message.h"

namespace {

using orlcli::Connection;

void Check(bool ok) {
  if (!ok) abort();
}

constexpr size_t kSteering = 12;
constexpr size_t kReadBuffer = 16384;  // the reader takes at most this much per read

class SplitConnection : public Connection {
 public:
  SplitConnection(const uint8_t* data, size_t size, const uint8_t* sizes, bool silentEnd)
      : data_(data), size_(size), sizes_(sizes), silentEnd_(silentEnd) {}
  long Receive(char* buffer, size_t size, int waitMs) override {
    Check(size > 0 && waitMs >= 0);
    ++reads;
    if (pos_ >= size_) {
      // Going silent: a few empty waits, then the deadline is taken to have passed
      // (the connection fails), so the run stays short.
      if (silentEnd_ && silentWaits_++ < 3) return orlcli::kReceiveTimedOut;
      return silentEnd_ ? orlcli::kReceiveFailed : orlcli::kReceiveClosed;
    }
    size_t chunk = 1 + sizes_[turn_++ % 8] * 16u;
    chunk = std::min({chunk, size, size_ - pos_});
    std::memcpy(buffer, data_ + pos_, chunk);
    pos_ += chunk;
    return static_cast<long>(chunk);
  }
  bool SendAll(const std::string&) override { return true; }
  void EndSending() override {}
  size_t received() const { return pos_; }
  int reads = 0;

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  const uint8_t* sizes_;
  size_t turn_ = 0;
  bool silentEnd_;
  int silentWaits_ = 0;
};

bool IsStatus(int r, std::initializer_list<int> allowed) {
  for (int a : allowed) {
    if (r == a) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kSteering) return 0;
  const size_t headBound = 16 + data[0] * 128u;
  const size_t bodyBound = data[1] * 64u;
  const int cancelAfter = data[2];
  SplitConnection connection(data + kSteering, size - kSteering, data + 4, (data[3] & 1) != 0);
  orlcli::RequestReader reader(connection, [&connection, cancelAfter] {
    return cancelAfter != 255 && connection.reads >= cancelAfter;
  });
  auto deadline = orlcli::Clock::now() + std::chrono::seconds(30);

  orlcli::HttpRequest request;
  int r = reader.ReadHead(&request, deadline, headBound);
  Check(IsStatus(r, {0, orlcli::kReadSilent, orlcli::kReadCancelled, 400, 408, 411, 413, 431, 501}));
  // Reading stops once the head bound is passed: at most one more read beyond it.
  Check(connection.received() <= headBound + kReadBuffer);
  if (r != 0) return 0;
  Check(!request.method.empty() && !request.path.empty() && request.path[0] == '/');
  Check(request.headers.count("host") == 1 && request.headers.count("transfer-encoding") == 0);
  for (const auto& [name, value] : request.headers) {
    Check(!name.empty());
    for (char c : name) Check(c > ' ' && c != ':' && !(c >= 'A' && c <= 'Z') && c != 0x7f);
    for (char c : value) Check(c == '\t' || static_cast<unsigned char>(c) >= 0x20);
    Check(value.empty() || (value.front() != ' ' && value.back() != ' '));
  }
  Check(request.contentLength <= orlcli::kMaxBodyBytes);
  if ((request.method == "POST" || request.method == "PUT") && !request.headers.count("content-length")) abort();

  const size_t before = connection.received();
  r = reader.ReadBody(&request, deadline, bodyBound);
  Check(IsStatus(r, {0, orlcli::kReadSilent, orlcli::kReadCancelled, 408, 413}));
  if (r == 413) {
    Check(request.contentLength > bodyBound && connection.received() == before);
  } else if (r == 0) {
    Check(request.body.size() == request.contentLength && request.body.size() <= bodyBound);
  }
  Check(connection.received() <= before + bodyBound + kReadBuffer);
  return 0;
}
