#include "output.h"

#include <cstdio>

namespace orlcli {

namespace {
thread_local OutputCapture* capture = nullptr;
}  // namespace

OutputCapture::OutputCapture() { capture = this; }
OutputCapture::~OutputCapture() { capture = nullptr; }

void Refuse(const std::string& sentence) { throw CliError{kRefused, sentence}; }
void BadUsage(const std::string& sentence) { throw CliError{kBadUsage, sentence}; }

void PrintLine(const std::string& text) {
  if (capture) {
    capture->lines += text + "\n";
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

void PrintJson(const nlohmann::json& doc) {
  if (capture) {
    capture->json = doc;
    return;
  }
  PrintLine(doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
}

void PrintError(const std::string& sentence) {
  if (capture) {
    capture->errors += sentence + "\n";
    return;
  }
  std::fflush(stdout);
  std::string line = sentence + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

std::string Quote(const std::string& text) { return "\"" + text + "\""; }

}  // namespace orlcli
