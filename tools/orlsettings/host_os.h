// What the command-line host needs of the operating system beyond the library: its own
// command line, where the user's settings live, the connected monitors and a console
// that shows UTF-8. One implementation per system (posix/, win32/).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "orlSettings.h"

namespace orlcli {

// Sets the console up for UTF-8 output. Called once, first thing.
void PrepareConsole();

// The program's arguments as UTF-8 texts, the program itself first. argc and argv are
// main's; systems whose native command line is UTF-16 read that instead.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// The folder that holds the user's own settings (UTF-8): POSIX $XDG_CONFIG_HOME/orlSettings
// (or ~/.config/orlSettings), Windows the user's application data folder + \orlSettings.
// Empty when the system names none.
std::string DefaultSettingsFolder();

// A file-system path from a UTF-8 text, and back.
std::filesystem::path PathFromUtf8(const std::string& utf8);
std::string PathToUtf8(const std::filesystem::path& path);

// A connected monitor as the library's hosts name it.
struct HostMonitor {
  orlMonitor handle = nullptr;
  std::string name;  // the system's name of the output, e.g. "\\.\DISPLAY1"
  bool primary = false;
};
// The monitors a host can hand to orlSettings_Init and orlSettings_SetMonitor. Empty
// where the system gives hosts no monitor handles.
std::vector<HostMonitor> ConnectedMonitors();

// Fills out with bytes from the system's cryptographic random source; false when the
// system gives none (the caller must then not go on).
bool SecureRandomBytes(unsigned char* out, size_t size);

// From the first call of WatchStopRequests on, the user's stop (Ctrl+C; on POSIX also
// SIGTERM) no longer ends the process at once but makes StopRequested answer true, so
// that a server can finish what it is doing; a second stop ends the process at once.
// Both are safe for concurrent use.
void WatchStopRequests();
bool StopRequested();

// Creates the file and writes bytes into it: only as a new file (never one that exists,
// nor through a link of that name) that only this user may read or write (POSIX mode
// 0600, whatever the umask). False when the name is taken or the file cannot be made
// or written whole (what was made is then removed).
bool WriteNewPrivateFile(const std::string& pathUtf8, const std::string& bytes);

// Writes bytes to the file at path, truncating it. A missing file is created for its
// owner only (POSIX 0600; Windows: the protection its folder hands down); an existing one
// keeps its protection. False when it cannot be opened or written whole.
bool WriteOwnerOnlyFile(const std::filesystem::path& path, const std::string& bytes);

// Hands a URL to the user's default browser without waiting for it; false when no
// browser could be started.
bool OpenInBrowser(const std::string& url);

}  // namespace orlcli
