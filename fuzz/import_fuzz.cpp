// Feeds arbitrary bytes to orlSettings_Import on a live handle. The handle must keep
// answering, its revision must rise by exactly one when the import was accepted and
// stay when it was refused, and an accepted tree must export as a settings blob.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "orlSettings.h"

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

orlHandle g_handle = nullptr;

int64_t Revision() {
  int64_t r = -1;
  Check(orlSettings_GetRevision(g_handle, &r) != 0);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The registry copy lives in a folder of the fuzzer's own; with no settings file
  // the handle never writes anything.
  std::string root = "/tmp/orl-import-fuzz-registry-" + std::to_string(getpid());
  setenv("ORL_REGISTRY_ROOT", root.c_str(), 1);
  g_handle = orlSettings_Init(nullptr, nullptr, nullptr);
  Check(g_handle != nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int64_t before = Revision();
  const bool accepted = orlSettings_Import(g_handle, data, static_cast<int32_t>(size)) != 0;
  Check(Revision() == before + (accepted ? 1 : 0));
  if (accepted) {
    Check(size >= 16 && std::memcmp(data, "ocfg\x01\x00\x00\x00", 8) == 0);
    void* blob = nullptr;
    int32_t blobSize = 0;
    Check(orlSettings_Export(g_handle, &blob, &blobSize) != 0);
    Check(blobSize >= 16 && std::memcmp(blob, "ocfg\x01\x00\x00\x00", 8) == 0);
    LocalFree(blob);
  }
  // The tree still answers a typed read of a catalogue folder.
  Check(orlSettings_PathExists(g_handle, u"processing\\deinterlacing") != 0 ||
        orlSettings_PathExists(g_handle, u"settings\\hdrSettings") != 0);
  return 0;
}
