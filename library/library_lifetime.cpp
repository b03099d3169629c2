// Library load and unload.
#include "library/library_lifetime.h"

#include "platform/env.h"
#include "platform/process_init.h"
#include "projector/lens_memory.h"
#include "settings/appliance_mode.h"
#include "library/crash_reporter.h"
#include "store/geometry_cache.h"

namespace orl {

namespace {

WideString FolderOf(const WideString& path, char16_t sep) {
  size_t cut = path.find_last_of(sep);
  return cut == WideString::npos ? WideString() : path.substr(0, cut + 1);
}

void InstallApplianceCrashHandler() {
  if (!ProcessHasModule(u"TarnRender.exe")) return;
  Env* env = Env::Current();
  WideString folder = FolderOf(env->HostExecutablePath(), env->PathSeparator());
  SetEndProcessOnReport(!env->FileExists(folder + kNoCrashExitMarker));
}

// Runs the load steps when the library's globals are built and the unload steps when
// they are destroyed.
struct LibraryLifetime {
  LibraryLifetime() { OnLibraryLoad(); }
  ~LibraryLifetime() { OnLibraryUnload(); }
};

LibraryLifetime g_lifetime;

}  // namespace

void OnLibraryLoad() {
  SetLibraryFloatingPointControl();
  (void)ApplianceMode();
  LensMemoryProcessInit();
  InstallApplianceCrashHandler();
}

void OnLibraryUnload() {
  LensMemoryProcessShutdown();
  ReleaseGeometryCacheState();
}

}  // namespace orl
