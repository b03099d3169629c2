// Exports: descriptions of values and folders, the result of the last typed write,
// what the stored copies went through, and updates that save once.
#include "settings/edition_match.h"
#include "library/export_boundary.h"
#include "store/path_resolution.h"
#include "store/save_settings.h"
#include "library/text_out.h"
#include "store/value_description.h"
#include "library/win_errors.h"

using namespace orl;

namespace {

// Answers questions about one value or folder of a handle's tree, and brackets a series of writes
// so that they save once. Each export works inside GuardedExport, so the handle's lock is held
// from resolving the path until the answer has been copied to the caller. The two resolving
// helpers set the thread's last error when nothing is found, which lets the exports simply return
// false. The update pair shares a depth counter and a due flag in the handle, and the save happens
// at the outermost end.
Ref<IValue> ValueAt(TSettingsHandle& h, const orlChar* path) {
  Ref<IValue> v = ResolveAnyValue(h.FID, h.FSettings.get(), HostText(path));
  if (!v) SetThreadLastError(kErrorFileNotFound);
  return v;
}

// The empty path is the root.
Ref<IFolder> FolderAt(TSettingsHandle& h, const orlChar* path) {
  WideString p = HostText(path);
  Ref<IFolder> f = p.empty() ? h.FSettings : FindDeviceFolder(h.FID, h.FSettings.get(), p);
  if (!f) SetThreadLastError(kErrorFileNotFound);
  return f;
}

// An unknown field leaves buffer and length untouched. Success is set before the copy, not after
// it, so a code set during the copy is not overwritten.
orlBool TextOut(bool known, const WideString& text, orlChar* buffer, int32_t* length) {
  if (!known) {
    SetThreadLastError(kErrorInvalidParameter);
    return ORL_FALSE;
  }
  SetThreadLastError(kErrorSuccess);
  return ToOrlBool(CopyTextOut(text, HostBuffer(buffer), length));
}

// The store's kinds, range forms and text fields are the header's numbers.
static_assert(kValueKindString == ORL_KIND_STRING && kValueKindInteger == ORL_KIND_INTEGER &&
              kValueKindBoolean == ORL_KIND_BOOLEAN && kValueKindBinary == ORL_KIND_BINARY);
static_assert(kRangeAny == ORL_RANGE_ANY && kRangeInterval == ORL_RANGE_INTERVAL && kRangeList == ORL_RANGE_LIST);
static_assert(kValueTextPath == ORL_VALUE_PATH && kValueTextId == ORL_VALUE_ID && kValueTextName == ORL_VALUE_NAME &&
              kValueTextHelp == ORL_VALUE_HELP && kValueTextKind == ORL_VALUE_KIND &&
              kValueTextRange == ORL_VALUE_RANGE && kValueTextDefault == ORL_VALUE_DEFAULT &&
              kValueTextNeutral == ORL_VALUE_NEUTRAL && kValueTextCurrent == ORL_VALUE_CURRENT &&
              kValueTextPage == ORL_VALUE_PAGE && kValueTextPageName == ORL_VALUE_PAGE_NAME &&
              kValueTextTab == ORL_VALUE_TAB);
static_assert(kFolderTextPath == ORL_FOLDER_PATH && kFolderTextId == ORL_FOLDER_ID &&
              kFolderTextName == ORL_FOLDER_NAME && kFolderTextKind == ORL_FOLDER_KIND &&
              kFolderTextTab == ORL_FOLDER_TAB && kFolderTextHelp == ORL_FOLDER_HELP &&
              kFolderTextType == ORL_FOLDER_TYPE);

orlValueInfo ToOrlValueInfo(const ValueDescription& d) {
  orlValueInfo info{};
  info.kind = d.kind;
  info.rangeForm = d.rangeForm;
  info.minimum = d.minimum;
  info.maximum = d.maximum;
  info.choiceCount = d.choiceCount;
  // A boolean's default is the header's truth value.
  info.defaultInteger = d.kind == kValueKindBoolean ? (d.defaultInteger ? ORL_TRUE : ORL_FALSE) : d.defaultInteger;
  info.neutralInteger = d.neutralInteger;
  info.profileable = ToOrlBool(d.profileable);
  info.inProfile = ToOrlBool(d.inProfile);
  return info;
}

orlFolderInfo ToOrlFolderInfo(const FolderDescription& d) {
  orlFolderInfo info{};
  info.folderCount = d.folderCount;
  info.valueCount = d.valueCount;
  info.tabVersion = d.tabVersion;
  info.tabCompatible = d.tabCompatible;
  info.profileable = ToOrlBool(d.profileable);
  info.inProfile = ToOrlBool(d.inProfile);
  info.connected = ToOrlBool(d.connected);
  info.renderTarget = ToOrlBool(d.renderTarget);
  info.activeProfile = ToOrlBool(d.activeProfile);
  info.autoselect = ToOrlBool(d.autoselect);
  return info;
}

// The store's flags as the header's ORL_STORE_* flags.
int32_t ToOrlStoreState(int32_t state) {
  constexpr struct {
    int32_t store, host;
  } kFlags[] = {{kStoreFileUnreadable, ORL_STORE_FILE_UNREADABLE}, {kStoreRegistryUnreadable, ORL_STORE_REGISTRY_UNREADABLE},
                {kStoreFileLoaded, ORL_STORE_FILE_LOADED},           {kStoreRegistryLoaded, ORL_STORE_REGISTRY_LOADED},
                {kStoreSaved, ORL_STORE_SAVED},                      {kStoreFileWritten, ORL_STORE_FILE_WRITTEN},
                {kStoreRegistryWritten, ORL_STORE_REGISTRY_WRITTEN}, {kStoreFileKeptAside, ORL_STORE_FILE_KEPT_ASIDE}};
  int32_t out = 0;
  for (const auto& f : kFlags)
    if (state & f.store) out |= f.host;
  return out;
}

}  // namespace

extern "C" {

ORL_API orlBool ORL_CALL orlSettings_DescribeValue(orlHandle handle, const orlChar* path, orlValueInfo* info) {
  return GuardedExport("orlSettings_DescribeValue", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    Ref<IValue> v = ValueAt(h, path);
    if (!v || !info) return ORL_FALSE;
    *info = ToOrlValueInfo(DescribeValueInfo(*v));
    SetThreadLastError(kErrorSuccess);
    return ORL_TRUE;
  });
}

ORL_API orlBool ORL_CALL orlSettings_GetValueText(orlHandle handle, const orlChar* path, int32_t field,
                                                  orlChar* buffer, int32_t* length) {
  return GuardedExport("orlSettings_GetValueText", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    Ref<IValue> v = ValueAt(h, path);
    if (!v) return ORL_FALSE;
    WideString text;
    // A field that is not known ends as invalid-parameter in TextOut, so callers can tell it from
    // a path that was not found.
    bool known = ValueInfoText(*v, field, &text);
    return TextOut(known, text, buffer, length);
  });
}

ORL_API orlBool ORL_CALL orlSettings_EnumValueChoices(orlHandle handle, const orlChar* path, int32_t index,
                                                      orlChar* buffer, int32_t* length) {
  return GuardedExport("orlSettings_EnumValueChoices", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    Ref<IValue> v = ValueAt(h, path);
    if (!v) return ORL_FALSE;
    // Only list ranges have items to enumerate; an interval is one item of its text.
    ValueDescription info = DescribeValueInfo(*v);
    std::vector<WideString> items = info.rangeForm == kRangeList ? RangeItems(*v) : std::vector<WideString>();
    if (index < 0 || static_cast<size_t>(index) >= items.size()) {
      SetThreadLastError(kErrorNoMoreItems);
      return ORL_FALSE;
    }
    return TextOut(true, items[static_cast<size_t>(index)], buffer, length);
  });
}

ORL_API orlBool ORL_CALL orlSettings_DescribeFolder(orlHandle handle, const orlChar* path, orlFolderInfo* info) {
  return GuardedExport("orlSettings_DescribeFolder", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    Ref<IFolder> f = FolderAt(h, path);
    if (!f || !info) return ORL_FALSE;
    *info = ToOrlFolderInfo(DescribeFolderInfo(*f));
    SetThreadLastError(kErrorSuccess);
    return ORL_TRUE;
  });
}

ORL_API orlBool ORL_CALL orlSettings_GetFolderText(orlHandle handle, const orlChar* path, int32_t field,
                                                   orlChar* buffer, int32_t* length) {
  return GuardedExport("orlSettings_GetFolderText", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    Ref<IFolder> f = FolderAt(h, path);
    if (!f) return ORL_FALSE;
    WideString text;
    bool known = FolderInfoText(*f, field, &text);
    return TextOut(known, text, buffer, length);
  });
}

// Reading does not reset the stored result, so repeated calls agree until it is changed. A null
// handle gives ORL_SET_NOT_FOUND.
ORL_API int32_t ORL_CALL orlSettings_GetSetResult(orlHandle handle) {
  return GuardedExport("orlSettings_GetSetResult", handle, static_cast<int32_t>(ORL_SET_NOT_FOUND),
                       [&](TSettingsHandle& h) { return h.FSetResult; });
}

ORL_API int32_t ORL_CALL orlSettings_GetStoreState(orlHandle handle) {
  return GuardedExport("orlSettings_GetStoreState", handle, static_cast<int32_t>(0),
                       [&](TSettingsHandle& h) { return ToOrlStoreState(h.FStoreState); });
}

ORL_API int32_t ORL_CALL orlSettings_GetStoredEdition(orlHandle handle, int32_t which) {
  return GuardedExport("orlSettings_GetStoredEdition", handle, static_cast<int32_t>(ORL_EDITION_NONE),
                       [&](TSettingsHandle& h) -> int32_t {
    auto code = [](CatalogueEdition e) {
      return e == CatalogueEdition::Appliance ? ORL_EDITION_APPLIANCE : ORL_EDITION_RENDERER;
    };
    // Points into the handle to avoid copying the lists. Each case below either sets it or
    // returns, so it is not null when dereferenced; a new case must do the same.
    const std::optional<std::vector<AnsiString>>* roots = nullptr;
    switch (which) {
      case ORL_STORED_LIBRARY: return code(CurrentCatalogueEdition());
      case ORL_STORED_FILE: roots = &h.FStoredRoots.file; break;
      case ORL_STORED_REGISTRY: roots = &h.FStoredRoots.registry; break;
      default: SetThreadLastError(kErrorInvalidParameter); return ORL_EDITION_NONE;
    }
    // No recorded roots means there is no edition to report, while roots that are present but
    // match no catalogue give ORL_EDITION_UNKNOWN.
    if (!*roots) return ORL_EDITION_NONE;
    std::optional<CatalogueEdition> edition = MatchCatalogueEdition(**roots);
    return edition ? code(*edition) : ORL_EDITION_UNKNOWN;
  });
}

ORL_API orlBool ORL_CALL orlSettings_BeginUpdate(orlHandle handle) {
  return GuardedExport("orlSettings_BeginUpdate", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    // Only the outermost begin clears the flag; clearing it in a nested one would lose a save
    // already due from the outer update.
    if (h.FUpdateDepth == 0) h.FSaveDue = false;
    ++h.FUpdateDepth;
    return ORL_TRUE;
  });
}

ORL_API orlBool ORL_CALL orlSettings_EndUpdate(orlHandle handle) {
  return GuardedExport("orlSettings_EndUpdate", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    // An end without a begin is refused here, so the depth cannot go below zero and upset the next
    // pair.
    if (h.FUpdateDepth <= 0) return ORL_FALSE;
    // True is returned only when a save was carried out. With the flag set inside two nested
    // begins, the first end lowers the depth from 2 to 1 and returns false; the second reaches 0
    // and saves.
    if (--h.FUpdateDepth > 0 || !h.FSaveDue) return ORL_FALSE;
    // Cleared before saving, so an exception from SaveSettings leaves neither the flag nor the
    // depth behind; the export then returns false.
    h.FSaveDue = false;
    SaveSettings(h);
    return ORL_TRUE;
  });
}

}  // extern "C"
