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

// Fetches an update file to target (a full path): first from a local drive that holds
// "tarnUpdate" + separator + the target's file name (Env::LocalDriveRoots, in order; the
// first one found ends the search), else by downloading base address + path. Returns the
// number of bytes now in target, 0 when nothing could be fetched (a download creates the
// target file in any case).
uint64_t FetchUpdateFile(const ServiceConfig& config, const std::string& path, const WideString& target);

}  // namespace orl
