/*
 * Writes results to standard output and failures to standard error, and raises CliError with the
 * exit code for a command that has to stop.
 */
#include "output.h"

#include <cstdio>

namespace orlcli {

void Refuse(const std::string& sentence) { throw CliError{kRefused, sentence}; }
void BadUsage(const std::string& sentence) { throw CliError{kBadUsage, sentence}; }

void PrintLine(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

void PrintJson(const nlohmann::json& doc) {
  PrintLine(doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
}

void PrintError(const std::string& sentence) {
  // Results still buffered go out first, so the error follows them on a shared terminal.
  std::fflush(stdout);
  std::string line = sentence + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

std::string Quote(const std::string& text) { return "\"" + text + "\""; }

}  // namespace orlcli
