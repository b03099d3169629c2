// Requests to the maker's web service.
#pragma once

#include <vector>

#include "platform/env.h"
#include "services/service_config.h"

namespace orl {

enum class ServiceAccount { Database, Mail };

// A text field of a form. 8-bit texts are sent as UTF-8.
FormField TextField(const std::string& name, const AnsiString& text);

// Posts the fields as multipart/form-data to the base address + path, answering the
// server's challenge with the account's credentials. The answer is the body of a 200
// response; empty when no base address is configured, the request fails, or the server
// answers with another status. Blocks until the service answers.
Bytes PostToService(const ServiceConfig& config, const std::string& path, const std::vector<FormField>& fields,
                    ServiceAccount account);

// The installation folder (the parent of the folder holding the host executable) and a
// file in it, with the platform's separator.
WideString InstallationFolder();
WideString InstallationFile(const WideString& name);

// Bounds on the update files, which come from outside: far above what a real update
// database (a few kB) or updater holds, far below what would exhaust the host. The
// updater bound holds for the archive and for the updater unpacked from it.
inline constexpr uint64_t kMaxUpdateDatabaseSize = uint64_t(4) << 20;
inline constexpr uint64_t kMaxUpdaterSize = uint64_t(256) << 20;

// Fetches an update file of at most maxBytes to target (a full path): first from a local
// drive that holds "tarnUpdate" + separator + the last part of path
// (Env::LocalDriveRoots, in order; the first one found ends the search), else by
// downloading base address + path. Either way target is replaced only by a complete
// file within the bound (Env::HttpDownload, Env::WriteFileAtomic), and is left as it
// was otherwise. Returns the number of bytes now in target, 0 when nothing could be
// fetched.
uint64_t FetchUpdateFile(const ServiceConfig& config, const std::string& path, const WideString& target,
                         uint64_t maxBytes);

}  // namespace orl
