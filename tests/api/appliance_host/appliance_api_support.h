// Helpers of the appliance API tests. This program runs under the name of the
// appliance's rendering program, so the library builds the appliance edition, resolves
// values through its profiles and classifies the signal at a re-check.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../api_test_support.h"

namespace orltest {

inline int32_t GetInt(orlHandle h, const std::string& path) {
  int32_t v = -1000;
  if (!orlSettings_GetInteger(h, T(path).c_str(), &v)) return -1000;
  return v;
}

inline bool SetInt(orlHandle h, const std::string& path, int32_t v) {
  return orlSettings_SetInteger(h, T(path).c_str(), v) != 0;
}

// The child folders (or values) of a folder as "id:name:kind" texts.
inline std::vector<std::string> Children(orlHandle h, const std::string& path, bool values = false) {
  std::vector<std::string> out;
  orlChar id[256], name[256], kind[64];
  for (int32_t i = 0;; ++i) {
    int32_t l1 = 256, l2 = 256, l3 = 64;
    bool ok = values ? orlSettings_EnumValues(h, T(path).c_str(), i, id, name, kind, &l1, &l2, &l3)
                     : orlSettings_EnumFolders(h, T(path).c_str(), i, id, name, kind, &l1, &l2, &l3);
    if (!ok) break;
    out.push_back(Narrow(id) + ":" + Narrow(name) + ":" + Narrow(kind));
  }
  return out;
}

// The listing of orlSettings_EnumTarnPageProfiles ("<null>" for none), freed again.
inline std::string PageProfiles(orlHandle h, const char* page, int32_t mode) {
  orlChar* text = orlSettings_EnumTarnPageProfiles(h, page, mode);
  if (!text) return "<null>";
  std::string out = Narrow(text);
  LocalFree(text);
  return out;
}

// What the set-value callback was told: "path kind number" for integers.
struct TarnReports {
  static std::vector<std::string>& log() {
    static std::vector<std::string> l;
    return l;
  }
  static void ORL_CALL Record(uint64_t, const char* path, const char* kind, const void* data, int32_t size) {
    std::string entry = std::string(path) + " " + kind;
    if (std::string(kind) == "integer" && size == 4 && data)
      entry += " " + std::to_string(*static_cast<const int32_t*>(data));
    log().push_back(entry);
  }
};

// A handle on a fresh default appliance tree with a settings file in a fresh folder.
class TarnTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    h_ = orlSettings_Init(SettingsFileText().c_str(), nullptr, nullptr);
    ASSERT_NE(h_, nullptr);
    TarnReports::log().clear();
  }
  void TearDown() override {
    orlSettings_SetTarnSetValueCallback(nullptr, 0);
    if (h_) orlSettings_Final(&h_);
    StoreTest::TearDown();
  }
  void Reopen() {
    orlSettings_Final(&h_);
    h_ = orlSettings_Init(SettingsFileText().c_str(), nullptr, nullptr);
    ASSERT_NE(h_, nullptr);
  }
  // The revision of the settings file, -1 when there is none.
  int64_t FileRevision() const {
    Bytes b;
    return ReadFileBytes(SettingsFile(), &b) ? RevisionOf(b) : -1;
  }

  orlHandle h_ = nullptr;
};

}  // namespace orltest
