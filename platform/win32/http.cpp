// HTTP form posts and downloads.
#include "platform/win32/win32_env.h"

namespace orl {

// Placeholder until the HTTP implementation lands: every request fails.
HttpResult Win32Env::HttpPostForm(const std::string&, const std::vector<FormField>&, const std::string&,
                                const std::string&) {
  return {};
}
bool Win32Env::HttpDownload(const std::string&, const WideString&) { return false; }

}  // namespace orl
