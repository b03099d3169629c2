// What profile tests observe of the outside: started command lines, lens-memory
// requests and the remembered lens-memory profile, without the real registry, processes
// or projector control.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/env_wrapper.h"
#include "profiles/profile_side_effects.h"
#include "settings/folder.h"

namespace orl::test {

// Captures the outside effects of profile code in memory so tests can check them. ProfileTest
// makes its env_ the current Env, which turns process starts into entries of commands and registry
// access into map lookups, and its hooks turn lens requests into LensRequest entries. A derived
// fixture with its own SetUp has to call the base one first; TearDown undoes both installations.
class ProfileTestEnv : public EnvWrapper {
 public:
  std::vector<std::string> commands;  // UTF-8, in start order
  // Keyed by registry key, a bar and the value name; the type is not kept because only strings are
  // accepted.
  std::map<std::u16string, Bytes> registry;

  bool StartHiddenProcess(const WideString& commandLine) override {
    commands.push_back(WideToUtf8(commandLine));
    return true;
  }
  bool RegReadValue(RegistryHive hive, const WideString& key, const WideString& name, Bytes* data,
                    RegistryType* type) override {
    // Exact spelling counts here, and on a miss data and type stay untouched.
    auto it = registry.find(key + u"|" + name);
    if (hive != RegistryHive::CurrentUser || it == registry.end()) return false;
    *data = it->second;
    if (type) *type = RegistryType::String;
    return true;
  }
  bool RegWriteValue(RegistryHive hive, const WideString& key, const WideString& name, RegistryType type,
                     const Bytes& data) override {
    if (hive != RegistryHive::CurrentUser || type != RegistryType::String) return false;
    registry[key + u"|" + name] = data;
    return true;
  }
};

struct LensRequest {
  std::string type, address;
  int number;
  bool operator==(const LensRequest& o) const {
    return type == o.type && address == o.address && number == o.number;
  }
};
// Lets a failing comparison print requests readably, as type@address#number.
inline std::ostream& operator<<(std::ostream& os, const LensRequest& r) {
  return os << r.type << "@" << r.address << "#" << r.number;
}

// Installs the test Env and the lens-memory hooks for one test.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = Env::Current();
    Env::SetCurrent(&env_);
    // Both hooks capture this, so TearDown must remove them before the fixture dies. The flag is
    // read at call time, so a test can switch it midway.
    SetLensMemoryHooksForTesting({[this] { return lensMemoryEnabled_; },
                                  [this](const AnsiString& t, const AnsiString& a, int n) {
                                    lensRequests_.push_back({t, a, n});
                                  }});
  }
  void TearDown() override {
    SetLensMemoryHooksForTesting({});
    // env_ dies with the fixture, so it must not stay current.
    Env::SetCurrent(previous_ == Env::Default() ? nullptr : previous_);
  }

  std::string LastLensMemoryProfile() {
    AnsiString id;
    return ReadLastLensMemoryProfile(&id) ? id : "<none>";
  }

  ProfileTestEnv env_;
  Env* previous_ = nullptr;
  bool lensMemoryEnabled_ = true;
  std::vector<LensRequest> lensRequests_;
};

// Child ids of a folder, joined by spaces.
inline std::string ChildIds(const IFolder* f) {
  std::string out;
  // The separator goes before each id but the first, so an empty folder gives an empty string.
  for (int32_t i = 0; i < f->FolderCount(); ++i) out += (i ? " " : "") + f->GetFolder(i)->GetID();
  return out;
}
inline std::string ValueIds(const IFolder* f) {
  std::string out;
  for (int32_t i = 0; i < f->ValueCount(); ++i) out += (i ? " " : "") + f->GetValue(i)->ID();
  return out;
}

}  // namespace orl::test
