// Helpers of the appliance profile tests: the appliance edition switched on, a default
// appliance tree with its profile folders, an Env that keeps the geometry cache's
// housekeeping thread from running, and the set-value callback recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orlSettings.h"
#include "platform/env_wrapper.h"
#include "settings/appliance_mode.h"
#include "settings/default_settings.h"
#include "settings/folder.h"
#include "settings/set_value_callback.h"
#include "store/path_resolution.h"

namespace orl::appliancetest {

// Counts thread starts and runs nothing: the housekeeping would wait 20 seconds.
class ThreadCountingEnv : public EnvWrapper {
 public:
  int threadsStarted = 0;
  std::unique_ptr<ThreadHandle> StartThread(std::function<void()>, bool) override {
    ++threadsStarted;
    return nullptr;
  }
};

inline Ref<IFolder> ApplianceReferenceTree() { return CreateDefaultSettings(CatalogueEdition::Appliance); }

// What the set-value callback was told: "path kind number" for integers, "path kind"
// otherwise.
inline std::vector<std::string>& Reports() {
  static std::vector<std::string> log;
  return log;
}
inline void ORL_CALL RecordReport(uint64_t, const char* path, const char* kind, const void* data, int32_t size) {
  std::string entry = std::string(path) + " " + kind;
  if (std::string(kind) == "integer" && size == 4) entry += " " + std::to_string(*static_cast<const int32_t*>(data));
  Reports().push_back(entry);
}

class ApplianceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetApplianceModeForTesting(true);
    previous_ = Env::Current();
    Env::SetCurrent(&env_);
    root_ = CreateDefaultSettings(CatalogueEdition::Appliance);
    AddDefaultProfileFolders(root_.get());
    Reports().clear();
  }
  void TearDown() override {
    SetSetValueCallback(nullptr, 0);
    Env::SetCurrent(previous_ == Env::Default() ? nullptr : previous_);
    SetApplianceModeForTesting(false);
  }

  Ref<IFolder> Folder(const std::string& path) const {
    return FindDeviceFolder(AnsiString(), root_.get(), AnsiToWide(path));
  }
  Ref<IValue> Value(const std::string& path, const char* kind = kKindInteger) const {
    return FindDeviceValue(AnsiString(), root_.get(), AnsiToWide(path), kind);
  }
  // The appliance's read of a setting by its id (-1000 when there is none).
  int32_t Read(const std::string& id) const {
    IIntegerValue* n = As<IIntegerValue>(FindTarnValue(root_.get(), id, kKindInteger));
    return n ? n->GetValue() : -1000;
  }
  void Recording() { SetSetValueCallback(&RecordReport, 0); }

  ThreadCountingEnv env_;
  Env* previous_ = nullptr;
  Ref<IFolder> root_;
};

inline std::string ChildIds(const IFolder* f) {
  std::string out;
  for (int32_t i = 0; f && i < f->FolderCount(); ++i) out += (i ? " " : "") + f->GetFolder(i)->GetID();
  return out;
}
inline std::string ValueIds(const IFolder* f) {
  std::string out;
  for (int32_t i = 0; f && i < f->ValueCount(); ++i) out += (i ? " " : "") + f->GetValue(i)->ID();
  return out;
}

}  // namespace orl::appliancetest
