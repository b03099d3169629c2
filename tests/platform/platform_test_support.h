// Helpers of the platform tests: a temporary folder and paths built with the
// system's separator.
#pragma once

#include <filesystem>
#include <string>

#include "platform/env.h"

namespace orl::test {

inline WideString Join(const WideString& folder, const std::string& name) {
  return folder + Env::Default()->PathSeparator() + Utf8ToWide(name);
}

// A fresh folder below the system's temporary folder, removed with its contents.
class TempFolder {
 public:
  TempFolder() {
    auto base = std::filesystem::temp_directory_path();
    for (uint32_t n = Env::Default()->Random();; ++n) {
      path_ = base / ("orl-platform-" + std::to_string(n));
      std::error_code ec;
      if (std::filesystem::create_directory(path_, ec)) break;
    }
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  WideString path() const { return path_.u16string(); }
  WideString operator/(const std::string& name) const { return Join(path(), name); }

 private:
  std::filesystem::path path_;
};

}  // namespace orl::test
