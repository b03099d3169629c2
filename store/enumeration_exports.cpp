// Exports: listing a folder's child folders and values by index.
#include "library/export_boundary.h"
#include "store/path_resolution.h"
#include "library/text_out.h"
#include "library/win_errors.h"

using namespace orl;

namespace {

// Lists the child folders and values of a folder, one index per call. Each export enters the
// handle's lock, takes its folder either from a path or directly from the root, and hands over a
// pick function that turns an index into three texts. The shared routine does the checks, error
// codes and copying, so folder and value listings differ only in the pick. No position is kept
// between calls; a caller counts up from 0 until no-more-items.
struct EntryTexts {
  WideString id, name, kind;
};

// The common work of the enumerations: check the folder and the index, copy three texts.
template <class Pick>
orlBool EnumerateIn(const Ref<IFolder>& folder, int32_t index, orlChar* b1, orlChar* b2, orlChar* b3, int32_t* l1,
                    int32_t* l2, int32_t* l3, Pick pick) {
  // A missing folder gets a different error from an exhausted index, so callers can tell a wrong
  // path from an empty folder.
  if (!folder) {
    SetThreadLastError(kErrorFileNotFound);
    return ORL_FALSE;
  }
  EntryTexts texts;
  // The sign is tested first, so a pick function does not see a negative index.
  if (index < 0 || !pick(folder.get(), index, &texts)) {
    SetThreadLastError(kErrorNoMoreItems);
    return ORL_FALSE;
  }
  SetThreadLastError(kErrorSuccess);
  bool ok = CopyTextOut(texts.id, HostBuffer(b1), l1);
  // The copy stands before "&& ok" so that it runs even when the previous one failed; the other
  // way round, a failed id would leave name and kind without their copy.
  ok = CopyTextOut(texts.name, HostBuffer(b2), l2) && ok;
  ok = CopyTextOut(texts.kind, HostBuffer(b3), l3) && ok;
  return ToOrlBool(ok);
}

// The path goes to the lookup as it is, with no special case for an empty one; the root exports
// below pass the root without a lookup.
template <class Pick>
orlBool Enumerate(TSettingsHandle& h, const orlChar* path, int32_t index, orlChar* b1, orlChar* b2, orlChar* b3,
                  int32_t* l1, int32_t* l2, int32_t* l3, Pick pick) {
  return EnumerateIn(FindDeviceFolder(h.FID, h.FSettings.get(), HostText(path)), index, b1, b2, b3, l1, l2, l3, pick);
}

// A null child is the only sign of the end, so no count is needed. The reference keeps the child
// alive while its texts are read.
bool PickFolder(IFolder* f, int32_t i, EntryTexts* out) {
  Ref<IFolder> c = f->GetFolder(i);
  if (!c) return false;
  *out = {AnsiToWide(c->GetID()), c->GetName(), AnsiToWide(c->Type_())};
  return true;
}

// Unlike a folder's name, a value's name is a narrow string and needs converting like its id and
// kind.
bool PickValue(IFolder* f, int32_t i, EntryTexts* out) {
  Ref<IValue> v = f->GetValue(i);
  if (!v) return false;
  *out = {AnsiToWide(v->ID()), AnsiToWide(v->Name()), AnsiToWide(v->Type_())};
  return true;
}

}  // namespace

extern "C" {

ORL_API orlBool ORL_CALL orlSettings_EnumFolders(orlHandle handle, const orlChar* path, int32_t index, orlChar* id,
                                                 orlChar* name, orlChar* kind, int32_t* idLength, int32_t* nameLength,
                                                 int32_t* kindLength) {
  return GuardedExport("orlSettings_EnumFolders", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    return Enumerate(h, path, index, id, name, kind, idLength, nameLength, kindLength,
                     PickFolder);
  });
}

ORL_API orlBool ORL_CALL orlSettings_EnumValues(orlHandle handle, const orlChar* path, int32_t index, orlChar* id,
                                                orlChar* name, orlChar* kind, int32_t* idLength, int32_t* nameLength,
                                                int32_t* kindLength) {
  return GuardedExport("orlSettings_EnumValues", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    return Enumerate(h, path, index, id, name, kind, idLength, nameLength, kindLength,
                     PickValue);
  });
}

// Skips path resolution but keeps the null check of EnumerateIn, so a handle without a tree
// reports file-not-found.
ORL_API orlBool ORL_CALL orlSettings_EnumRootFolders(orlHandle handle, int32_t index, orlChar* id, orlChar* name,
                                                     orlChar* kind, int32_t* idLength, int32_t* nameLength,
                                                     int32_t* kindLength) {
  return GuardedExport("orlSettings_EnumRootFolders", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    return EnumerateIn(h.FSettings, index, id, name, kind, idLength, nameLength, kindLength, PickFolder);
  });
}

ORL_API orlBool ORL_CALL orlSettings_EnumRootValues(orlHandle handle, int32_t index, orlChar* id, orlChar* name,
                                                    orlChar* kind, int32_t* idLength, int32_t* nameLength,
                                                    int32_t* kindLength) {
  return GuardedExport("orlSettings_EnumRootValues", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    return EnumerateIn(h.FSettings, index, id, name, kind, idLength, nameLength, kindLength, PickValue);
  });
}

}  // extern "C"
