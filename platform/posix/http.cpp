// HTTP form posts and downloads.
#include "platform/posix/posix_env.h"

namespace orl {

// Placeholder until the HTTP implementation lands: every request fails.
HttpResult PosixEnv::HttpPostForm(const std::string&, const std::vector<FormField>&, const std::string&,
                                const std::string&) {
  return {};
}
bool PosixEnv::HttpDownload(const std::string&, const WideString&) { return false; }

}  // namespace orl
