// An environment for tests of the display marker: the library's folder is "modfolder",
// and the "dontSaveDisplays" entry in it exists while `marker` is true.
#pragma once

#include "platform/env_wrapper.h"

namespace orl::test {

// Reports the display marker in the library's folder when asked to, and no other file.
class MarkerEnv : public EnvWrapper {
 public:
  bool marker = false;
  WideString ModuleFolder() override { return u"modfolder"; }
  bool FileExists(const WideString& path) override {
    return marker && path == WideString(u"modfolder") + PathSeparator() + u"dontSaveDisplays";
  }
};

}  // namespace orl::test
