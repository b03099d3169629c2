// Deleting geometry cache files the settings no longer refer to.
#include "store/geometry_cache.h"

#include <cstdio>
#include <mutex>
#include <unordered_set>

#include "platform/env.h"
#include "settings/name_match.h"

namespace orl {

namespace {

// Works out which cache files the settings tree still refers to and deletes the others from a
// background thread. The tree is read on the calling thread and only the list of names passes to
// the delayed one, so the tree need not outlive the call. A mutex guards the process-wide flag and
// list.
constexpr uint32_t kCleanupDelayMs = 20000;

struct GeometryState {
  std::mutex mutex;
  bool collected = false;
  std::vector<WideString> names;
};

GeometryState& State() {
  static GeometryState* s = new GeometryState;  // never destroyed: threads may outlive statics
  return *s;
}

void Collect(IFolder* folder, std::vector<WideString>* out) {
  for (int32_t i = 0; i < folder->FolderCount(); ++i) Collect(folder->GetFolder(i).get(), out);
  auto* w = As<IIntegerValue>(folder->FindValue("geometryWidth", false));
  auto* h = As<IIntegerValue>(folder->FindValue("geometryHeight", false));
  Ref<IValue> crcValue = folder->FindValue("geometryCrc", false);
  auto* crc = As<IBinaryValue>(crcValue);
  // A folder lacking one of the three values, or with a checksum of another size, adds no name;
  // its children have already been handled.
  if (!w || !h || !crc || crc->GetValue().size() != 4) return;
  const Bytes& b = crc->GetValue();
  uint32_t c = 0;
  // Bytes 78 56 34 12 give 0x12345678; with width 1920 and height 1080 the name becomes
  // 001920-001080-12345678-v2.geometry.
  for (int i = 3; i >= 0; --i) c = (c << 8) | static_cast<uint8_t>(b[i]);
  char name[96];
  std::snprintf(name, sizeof name, "%.6d-%.6d-%08x-v2.geometry", w->GetValue(), h->GetValue(), c);
  out->push_back(AnsiToWide(name));
}

}  // namespace

std::vector<WideString> CollectGeometryFileNames(IFolder* root) {
  std::vector<WideString> names;
  if (root) Collect(root, &names);
  return names;
}

void DeleteUnreferencedGeometryFiles(const std::vector<WideString>& keep) {
  Env* env = Env::Current();
  WideString folder = env->ModuleFolder();
  if (folder.empty()) return;
  folder += env->PathSeparator();
  folder += u"geometry cache";
  std::vector<DirEntry> entries;
  if (!env->ListFolder(folder, &entries)) return;
  std::unordered_set<WideString> referenced;
  // Both sides are folded, so a file whose name differs only in letter case still counts as
  // referenced. An empty keep list removes every file.
  for (const WideString& k : keep) referenced.insert(FoldName(k));
  for (const DirEntry& e : entries) {
    if (e.isDirectory || referenced.count(FoldName(e.name))) continue;
    env->RemoveFile(folder + env->PathSeparator() + e.name);
  }
}

void CleanGeometryCache(IFolder* root) {
  GeometryState& s = State();
  std::vector<WideString> copy;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.collected) return;
    // Set under the same lock as the test, so of two simultaneous callers only one starts a
    // thread.
    s.collected = true;
    s.names = CollectGeometryFileNames(root);
    copy = s.names;
  }
  // The thread's handle is dropped at once; the thread owns its copy of the names.
  Env::Current()->StartThread(
      [names = std::move(copy)] {
        Env::Current()->SleepMillis(kCleanupDelayMs);
        DeleteUnreferencedGeometryFiles(names);
      },
      /*holdsModule=*/true);
}

void ReleaseGeometryCacheState() {
  GeometryState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Swapping with an empty vector frees the storage, which clear need not do. The flag stays set,
  // so no second cleanup starts.
  std::vector<WideString>().swap(s.names);
}

void ResetGeometryCacheForTesting() {
  GeometryState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.collected = false;
  s.names.clear();
}

}  // namespace orl
