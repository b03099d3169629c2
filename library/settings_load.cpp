// The load sequence of a new settings handle.
#include "library/settings_load.h"

#include "library/settings_rebuild.h"
#include "store/blob_header.h"

namespace orl {

namespace {

struct Candidate {
  Ref<IFolder> tree;
  int64_t revision = 0;
};

// Rebuilds one stored copy. A copy whose rebuilding fails in any way counts as
// unreadable; the other copy can still win.
Candidate Rebuild(const StoredCopy& copy) {
  Candidate c;
  if (!copy.read || !IsSettingsBlob(copy.bytes)) return c;
  try {
    c.tree = ReadSettingsBlob(copy.bytes);
  } catch (...) {
    c.tree = nullptr;
  }
  if (c.tree) c.revision = BlobRevision(copy.bytes);
  return c;
}

}  // namespace

void LoadSettings(TSettingsHandle& handle, orlMonitor monitor) {
  StoredCopy fileCopy = ReadFileCopy(handle.FFileName);
  Candidate file = Rebuild(fileCopy);
  if (!file.tree) NoteUnreadableFile(fileCopy, &handle.FUnreadable);
  fileCopy = StoredCopy();

  StoredCopy registryCopy = ReadRegistryCopy();
  Candidate registry = Rebuild(registryCopy);
  if (!registry.tree) NoteUnreadableRegistry(registryCopy, &handle.FUnreadable);
  registryCopy = StoredCopy();

  Candidate* winner = nullptr;
  if (file.tree && registry.tree) {
    winner = file.revision > registry.revision ? &file : &registry;
  } else if (file.tree) {
    winner = &file;
  } else if (registry.tree) {
    winner = &registry;
  }
  int32_t state = 0;
  if (handle.FUnreadable.file) state |= ORL_STORE_FILE_UNREADABLE;
  if (handle.FUnreadable.registry) state |= ORL_STORE_REGISTRY_UNREADABLE;
  if (winner == &file) state |= ORL_STORE_FILE_LOADED;
  if (winner == &registry) state |= ORL_STORE_REGISTRY_LOADED;
  handle.FStoreState = state;
  if (winner) {
    handle.FSettings = winner->tree;
    handle.FSettingsNo = winner->revision;
  } else {
    handle.FSettings = BuildDefaultTree();
  }
  file = Candidate();
  registry = Candidate();

  TakeLoadedTree(handle, monitor);
}

}  // namespace orl
