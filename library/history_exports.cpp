// Exports: the kept revisions of the settings file, listed, handed out and restored.
#include "library/settings_rebuild.h"
#include "library/export_boundary.h"
#include "store/revision_history.h"
#include "library/win_errors.h"

using namespace orl;

namespace {

// No kept blob is handed out or read whole beyond this size (a settings blob is far
// smaller; a file this large in the folder is not one).
constexpr size_t kMaxKeptBlobBytes = 64u * 1024 * 1024;

}  // namespace

extern "C" {

// A null revisions array asks for the number alone: capacity is then 0 and count receives the
// total. With five kept revisions and room for three, the first three entries are filled, count
// becomes 5, and the result is ORL_FALSE with kErrorMoreData. With none kept, even a null array
// fits and gives ORL_TRUE.
ORL_API orlBool ORL_CALL orlSettings_EnumRevisions(orlHandle handle, orlRevisionInfo* revisions, int32_t* count) {
  return GuardedExport("orlSettings_EnumRevisions", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    if (!count) return ORL_FALSE;
    const int32_t capacity = revisions ? *count : 0;
    std::vector<KeptRevision> kept = ListKeptRevisions(h.FFileName);
    if (kept.size() > static_cast<size_t>(INT32_MAX)) kept.resize(INT32_MAX);
    for (size_t i = 0; i < kept.size() && static_cast<int64_t>(i) < capacity; ++i) {
      revisions[i].revision = kept[i].revision;
      revisions[i].savedAt = kept[i].savedAtMillis;
    }
    *count = static_cast<int32_t>(kept.size());
    const bool fits = static_cast<int64_t>(kept.size()) <= capacity;
    SetThreadLastError(fits ? kErrorSuccess : kErrorMoreData);
    return ToOrlBool(fits);
  });
}

ORL_API orlBool ORL_CALL orlSettings_GetRevisionBlob(orlHandle handle, int64_t revision, void** data,
                                                     int32_t* size) {
  return GuardedExport("orlSettings_GetRevisionBlob", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    // Cleared before the read, so that a failure or an exception on the way leaves null and 0.
    if (data) *data = nullptr;
    if (size) *size = 0;
    Bytes blob;
    void* copy = nullptr;
    // A null data skips the read and ends in the same kErrorFileNotFound as a revision that cannot
    // be read or copied.
    if (data && ReadKeptRevision(h.FFileName, revision, kMaxKeptBlobBytes, &blob)) {
      copy = CopyToCallerMemory(blob.data(), blob.size());
    }
    if (!copy) {
      SetThreadLastError(kErrorFileNotFound);
      return ORL_FALSE;
    }
    *data = copy;
    if (size) *size = static_cast<int32_t>(blob.size());
    SetThreadLastError(kErrorSuccess);
    return ORL_TRUE;
  });
}

// The revision number only finds the kept blob. ImportSettingsBlob is not given it and treats the
// bytes like any imported blob, so a restore does not turn the handle's number back.
ORL_API orlBool ORL_CALL orlSettings_RestoreRevision(orlHandle handle, int64_t revision) {
  return GuardedExport("orlSettings_RestoreRevision", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    Bytes blob;
    if (!ReadKeptRevision(h.FFileName, revision, kMaxKeptBlobBytes, &blob)) {
      SetThreadLastError(kErrorFileNotFound);
      return ORL_FALSE;
    }
    SetThreadLastError(kErrorSuccess);
    return ToOrlBool(ImportSettingsBlob(h, blob));
  });
}

}  // extern "C"
