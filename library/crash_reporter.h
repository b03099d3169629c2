// The crash reporter: where an export hands a failure it did not expect.
//
// A report goes to the debugger channel (Env::DebugOutput) and, when the environment
// variable ORL_CRASH_DIR names a folder, into a new report file there. The appliance's
// renderer additionally asks for the process to end after every report (see
// SetEndProcessOnReport). Safe to call from any thread; never throws.
#pragma once

#include <string>

namespace orl {

// The environment variable that names the folder for report files.
inline constexpr const char* kCrashDirVariable = "ORL_CRASH_DIR";

// Records that exportName failed with the given description. When ending the
// process on reports is switched on, does not return.
void ReportExportFailure(const char* exportName, const std::string& what) noexcept;

// Switches the handler on or off that ends the process with exit code 1 after a report.
void SetEndProcessOnReport(bool on) noexcept;
bool EndProcessOnReport() noexcept;

}  // namespace orl
