// The load sequence of a new settings handle.
#include "library/settings_load.h"

#include <optional>
#include <string_view>
#include <vector>

#include "library/settings_rebuild.h"
#include "settings/tree_record.h"
#include "store/blob_header.h"

namespace orl {

namespace {

// One stored copy on its way to becoming the handle's tree.
struct Candidate {
  StoredCopy copy;
  bool blob = false;  // its bytes carry a settings blob header
  int64_t revision = 0;
  Ref<IFolder> tree;
  bool tried = false;
};

Candidate Prepare(StoredCopy copy) {
  Candidate c;
  c.copy = std::move(copy);
  c.blob = c.copy.read && IsSettingsBlob(c.copy.bytes);
  if (c.blob) c.revision = BlobRevision(c.copy.bytes);
  return c;
}

// Rebuilds one stored copy. A copy whose rebuilding fails in any way counts as
// unreadable; the other copy can still win.
void Rebuild(Candidate& c) {
  c.tried = true;
  if (!c.blob) return;
  try {
    c.tree = ReadSettingsBlob(c.copy.bytes);
  } catch (...) {
    c.tree = nullptr;
  }
}

// Whether a copy that was not rebuilt would have given a tree: the same bytes as the
// winner's (the two copies are normally identical), or else a tree record that reads,
// since carrying a record that reads into a default tree does not fail.
bool WouldRebuild(const Candidate& c, const Candidate& winner) {
  if (!c.blob) return false;
  if (c.copy.bytes == winner.copy.bytes) return true;
  std::string_view payload(c.copy.bytes.data() + kBlobHeaderSize, c.copy.bytes.size() - kBlobHeaderSize);
  try {
    return static_cast<bool>(ReadFolderRecord(payload, nullptr));
  } catch (...) {
    return false;
  }
}

// The folders at the root of a copy's stored tree; none when it holds no blob or its
// root does not read.
std::optional<std::vector<AnsiString>> RootFolderIds(const Candidate& c) {
  if (!c.blob) return std::nullopt;
  std::vector<AnsiString> ids;
  std::string_view payload(c.copy.bytes.data() + kBlobHeaderSize, c.copy.bytes.size() - kBlobHeaderSize);
  if (!ReadChildFolderIds(payload, &ids)) return std::nullopt;
  return ids;
}

}  // namespace

void LoadSettings(TSettingsHandle& handle, orlMonitor monitor) {
  Candidate file = Prepare(ReadFileCopy(handle.FFileName));
  Candidate registry = Prepare(ReadRegistryCopy());

  // The registry copy wins a tie, so it is tried first unless the file's header
  // carries the higher revision.
  const bool fileFirst = file.blob && (!registry.blob || file.revision > registry.revision);
  Candidate& first = fileFirst ? file : registry;
  Candidate& second = fileFirst ? registry : file;
  Rebuild(first);
  if (!first.tree) Rebuild(second);
  Candidate* winner = first.tree ? &first : second.tree ? &second : nullptr;

  auto unreadable = [&](const Candidate& c) {
    if (c.tree) return false;
    return c.tried || !winner || !WouldRebuild(c, *winner);
  };
  if (unreadable(file)) NoteUnreadableFile(file.copy, &handle.FUnreadable);
  if (unreadable(registry)) NoteUnreadableRegistry(registry.copy, &handle.FUnreadable);

  int32_t state = 0;
  if (handle.FUnreadable.file) state |= kStoreFileUnreadable;
  if (handle.FUnreadable.registry) state |= kStoreRegistryUnreadable;
  if (winner == &file) state |= kStoreFileLoaded;
  if (winner == &registry) state |= kStoreRegistryLoaded;
  handle.FStoreState = state;
  handle.FStoredRoots.file = RootFolderIds(file);
  handle.FStoredRoots.registry = RootFolderIds(registry);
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
