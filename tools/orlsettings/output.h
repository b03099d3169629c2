// How the host reports: results on standard output (plain lines or one JSON document
// with --json), failures on standard error as one plain sentence, and the exit code:
// 0 success, 1 a refused operation, 2 bad usage.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace orlcli {

enum ExitCode { kSuccess = 0, kRefused = 1, kBadUsage = 2 };

// Raised by a command to end the program with a message; caught in main.
struct CliError {
  int code;
  std::string message;
};

[[noreturn]] void Refuse(const std::string& sentence);
[[noreturn]] void BadUsage(const std::string& sentence);

// Writes text and a line feed to standard output.
void PrintLine(const std::string& text);
// Writes the document, indented, to standard output; bytes that are not UTF-8 are
// replaced rather than failing.
void PrintJson(const nlohmann::json& doc);
// Writes the sentence to standard error.
void PrintError(const std::string& sentence);

// "text" in double quotes, as messages cite paths and values.
std::string Quote(const std::string& text);

}  // namespace orlcli
