// Exports: typed reads and writes by path, folder tests, bulk text operations.
#include <cstring>

#include "settings/folder.h"
#include "library/export_boundary.h"
#include "store/path_resolution.h"
#include "store/save_settings.h"
#include "store/string_values.h"
#include "library/text_out.h"
#include "store/typed_access.h"
#include "library/win_errors.h"

using namespace orl;

namespace {

// Resolves the path with the handle's FID, so the same path can name a different value when
// another monitor is identified. The caller must hold the returned reference for as long as it
// uses the plain pointer that As gives it.
Ref<IValue> Read(TSettingsHandle& h, const orlChar* path, const char* kind) {
  return GetTypedValue(h.FID, h.FSettings.get(), HostTextView(path), kind);
}

// Writes, saves, and leaves the reason of the outcome for orlSettings_GetSetResult and,
// on a refusal, in the thread's last error.
orlBool Write(TSettingsHandle& h, const orlChar* path, const TypedValue& value) {
  SetOutcome why = SetOutcome::kNotFound;
  if (!SetTypedValue(h.FID, h.FSettings.get(), HostText(path), value, &why)) {
    // Each refusal leaves two traces: FSetResult on the handle and the thread's last error.
    // Writing an integer to a path that names a string value, for example, finds no integer there,
    // then finds the string, and ends as ORL_SET_WRONG_KIND.
    switch (why) {
      case SetOutcome::kWrongKind:
        h.FSetResult = ORL_SET_WRONG_KIND;
        SetThreadLastError(kErrorInvalidDatatype);
        break;
      case SetOutcome::kOutOfRange:
        h.FSetResult = ORL_SET_OUT_OF_RANGE;
        SetThreadLastError(kErrorInvalidData);
        break;
      // Reached for kNotFound, which also covers a handle without a tree. Nothing was changed, so
      // the return below skips the save and the revision stays as it is.
      default:
        h.FSetResult = ORL_SET_NOT_FOUND;
        SetThreadLastError(kErrorFileNotFound);
        break;
    }
    return ORL_FALSE;
  }
  // Must run before FSetResult is worked out, because the save refreshes the kStoreFileWritten bit
  // tested there. If only the registry was reached, the state holds 0x10 and 0x40 but not 0x20, so
  // the result is ORL_SET_NOT_WRITABLE.
  SaveSettings(h);
  // Inside an update the save comes later; its outcome is the store state's.
  h.FSetResult = h.FUpdateDepth > 0 || (h.FStoreState & kStoreFileWritten) ? ORL_SET_DONE : ORL_SET_NOT_WRITABLE;
  // True means that the value changed in memory, even when the settings file could not be written;
  // FSetResult tells the two apart.
  return ORL_TRUE;
}

}  // namespace

extern "C" {

ORL_API orlBool ORL_CALL orlSettings_GetString(orlHandle handle, const orlChar* path, orlChar* buffer,
                                               int32_t* length) {
  return GuardedExport("orlSettings_GetString", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    Ref<IValue> v = Read(h, path, kKindString);
    auto* s = As<IStringValue>(v);
    if (!s) {
      SetThreadLastError(kErrorFileNotFound);
      return ORL_FALSE;
    }
    // Set before the copy, so that an error code left by CopyTextOut is not overwritten.
    SetThreadLastError(kErrorSuccess);
    return ToOrlBool(CopyTextOut(s->GetValue(), HostBuffer(buffer), length));
  });
}

ORL_API orlBool ORL_CALL orlSettings_GetInteger(orlHandle handle, const orlChar* path, int32_t* value) {
  return GuardedExport("orlSettings_GetInteger", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    Ref<IValue> v = Read(h, path, kKindInteger);
    auto* n = As<IIntegerValue>(v);
    // A missing value, or one of another kind, leaves the host's variable untouched, so a default
    // put there beforehand survives.
    if (!n) return ORL_FALSE;
    // With a null pointer the call still tells whether the integer exists.
    if (value) *value = n->GetValue();
    return ORL_TRUE;
  });
}

ORL_API orlBool ORL_CALL orlSettings_GetBoolean(orlHandle handle, const orlChar* path, orlBool* value) {
  return GuardedExport("orlSettings_GetBoolean", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    Ref<IValue> v = Read(h, path, kKindBoolean);
    auto* b = As<IBooleanValue>(v);
    if (!b) return ORL_FALSE;
    if (value) *value = ToOrlBool(b->GetValue());
    return ORL_TRUE;
  });
}

ORL_API orlBool ORL_CALL orlSettings_GetBinary(orlHandle handle, const orlChar* path, void** data, int32_t* size) {
  return GuardedExport("orlSettings_GetBinary", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    Ref<IValue> v = Read(h, path, kKindBinary);
    auto* b = As<IBinaryValue>(v);
    if (!b) {
      SetThreadLastError(kErrorFileNotFound);
      return ORL_FALSE;
    }
    const Bytes& bytes = b->GetValue();
    // The size is reported as an int32_t, so a longer value is refused before anything is
    // allocated.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return ORL_FALSE;
    void* copy = nullptr;
    // An empty value is a success with a null pointer and size 0, not a failure.
    if (!bytes.empty()) {
      copy = AllocCallerMemory(bytes.size());
      if (!copy) return ORL_FALSE;
      std::memcpy(copy, bytes.data(), bytes.size());
    }
    // From here the host owns the copy, which is independent of the tree and outlives later
    // writes.
    if (data) {
      *data = copy;
    } else {
      // A host that asks only for the size receives no pointer it could release, so the copy is
      // released here.
      FreeCallerMemory(copy);
    }
    if (size) *size = static_cast<int32_t>(bytes.size());
    return ORL_TRUE;
  });
}

ORL_API orlBool ORL_CALL orlSettings_SetString(orlHandle handle, const orlChar* path, const orlChar* value) {
  return GuardedExport("orlSettings_SetString", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    return Write(h, path, TypedValue::String(HostText(value)));
  });
}

ORL_API orlBool ORL_CALL orlSettings_SetInteger(orlHandle handle, const orlChar* path, int32_t value) {
  return GuardedExport("orlSettings_SetInteger", handle, ORL_FALSE,
                       [&](TSettingsHandle& h) { return Write(h, path, TypedValue::Integer(value)); });
}

ORL_API orlBool ORL_CALL orlSettings_SetBoolean(orlHandle handle, const orlChar* path, orlBool value) {
  // Any non-zero number counts as true, so 2 and -1 both store true.
  return GuardedExport("orlSettings_SetBoolean", handle, ORL_FALSE,
                       [&](TSettingsHandle& h) { return Write(h, path, TypedValue::Boolean(value != 0)); });
}

ORL_API orlBool ORL_CALL orlSettings_SetBinary(orlHandle handle, const orlChar* path, const void* data, int32_t size) {
  return GuardedExport("orlSettings_SetBinary", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    Bytes bytes;
    // Null data or a size of zero or less writes an empty value. The sign test has to come before
    // the cast, which would turn -1 into the largest size_t.
    if (data && size > 0) bytes.assign(static_cast<const char*>(data), static_cast<size_t>(size));
    return Write(h, path, TypedValue::Binary(std::move(bytes)));
  });
}

ORL_API orlBool ORL_CALL orlSettings_PathExists(orlHandle handle, const orlChar* path) {
  return GuardedExport("orlSettings_PathExists", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    // Only folders count: a path that names just a value gives false.
    return ToOrlBool(static_cast<bool>(FindDeviceFolder(h.FID, h.FSettings.get(), HostText(path))));
  });
}

ORL_API orlBool ORL_CALL orlSettings_DeleteString(orlHandle handle, const orlChar* text, orlBool exact) {
  return GuardedExport("orlSettings_DeleteString", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    // No text (or an empty one) names nothing: it must not reach every empty text value.
    const WideString wanted = HostText(text);
    // Without a match nothing is saved, so the revision does not rise.
    if (wanted.empty() || !DeleteStringValues(h.FSettings.get(), wanted, exact != 0)) return ORL_FALSE;
    SaveSettings(h);
    return ORL_TRUE;
  });
}

ORL_API orlBool ORL_CALL orlSettings_RenameString(orlHandle handle, const orlChar* oldText, const orlChar* newText,
                                                  orlBool exact) {
  return GuardedExport("orlSettings_RenameString", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    const WideString wanted = HostText(oldText);
    // Only the old text must be non-empty; an empty new text clears the matches. A match whose
    // range refuses the new text still counts, so the call can save and return true with no text
    // changed.
    if (wanted.empty() || !RenameStringValues(h.FSettings.get(), wanted, HostText(newText), exact != 0))
      return ORL_FALSE;
    // One save covers all the matches, so the revision rises once however many there were.
    SaveSettings(h);
    return ORL_TRUE;
  });
}

ORL_API orlBool ORL_CALL orlSettings_IsOpenCLNeeded(orlHandle handle) {
  return GuardedExport("orlSettings_IsOpenCLNeeded", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    // A handle without a tree answers false.
    return ToOrlBool(h.FSettings && h.FSettings->IsOpenCLNeeded());
  });
}

}  // extern "C"
