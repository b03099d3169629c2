// Typed reads and writes by path.
#include "store/typed_access.h"

#include "settings/appliance_mode.h"
#include "store/path_resolution.h"

namespace orl {

TypedValue TypedValue::String(WideString v) {
  TypedValue t;
  t.kind = kKindString;
  t.text = std::move(v);
  return t;
}
TypedValue TypedValue::Integer(int32_t v) {
  TypedValue t;
  t.kind = kKindInteger;
  t.number = v;
  return t;
}
TypedValue TypedValue::Boolean(bool v) {
  TypedValue t;
  t.kind = kKindBoolean;
  t.flag = v;
  return t;
}
TypedValue TypedValue::Binary(Bytes v) {
  TypedValue t;
  t.kind = kKindBinary;
  t.bytes = std::move(v);
  return t;
}

Ref<IValue> GetTypedValue(const AnsiString& currentId, IFolder* root, std::u16string_view path, const char* kind) {
  if (ApplianceMode()) {
    if (path.find(u'\\') == std::u16string_view::npos) return FindTarnValue(root, WideToAnsi(WideString(path)), kind);
    if (HasBasePrefix(path)) return FindDeviceValue(currentId, root, path.substr(5), kind);
  }
  return FindDeviceValue(currentId, root, path, kind);
}

namespace {

// SetValue of the value's kind; true for the boolean and binary kinds, which accept
// every value.
bool Assign(IValue* v, const TypedValue& value, int32_t report) {
  if (auto* s = As<IStringValue>(v)) return s->SetValue(value.text, report);
  if (auto* n = As<IIntegerValue>(v)) return n->SetValue(value.number, report);
  if (auto* b = As<IBooleanValue>(v)) {
    b->SetValue(value.flag, report);
    return true;
  }
  if (auto* x = As<IBinaryValue>(v)) {
    x->SetValue(value.bytes, report);
    return true;
  }
  return false;
}

// The appliance's first write to a profile page: a copy of the setting found by its
// name alone, added to the page the folder path names (or to the page of the setting's
// own folder id inside it).
Ref<IValue> CreatePageValue(const AnsiString& currentId, IFolder* root, const WideString& path, const char* kind) {
  size_t cut = path.rfind(u'\\');
  Ref<IFolder> folder = FindDeviceFolder(currentId, root, path.substr(0, cut));
  if (!folder) return nullptr;
  Ref<IValue> setting = FindDeviceValue(currentId, root, path.substr(cut + 1), kind);
  if (!setting || !setting->GetParent()) return nullptr;
  const AnsiString& pageId = setting->GetParent()->GetID();
  if (folder->GetID() != pageId) folder = folder->FindFolder(pageId, true);
  if (!folder) return nullptr;
  Ref<IValue> created = setting->Duplicate();
  if (!created) return nullptr;
  folder->AddValue(created);
  return created;
}

// True when the path (or, in the appliance, its last component) names a value of a
// known kind other than `kind`.
bool NamesOtherKind(const AnsiString& currentId, IFolder* root, const WideString& path, const char* kind) {
  const size_t cut = path.rfind(u'\\');
  for (const char* other : {kKindString, kKindInteger, kKindBoolean, kKindBinary}) {
    if (AnsiString(other) == kind) continue;
    if (FindDeviceValue(currentId, root, path, other)) return true;
    if (ApplianceMode() && cut != WideString::npos && FindDeviceValue(currentId, root, path.substr(cut + 1), other))
      return true;
  }
  return false;
}

}  // namespace

bool SetTypedValue(const AnsiString& currentId, IFolder* root, const WideString& path, const TypedValue& value,
                   SetOutcome* why) {
  SetOutcome ignored;
  if (!why) why = &ignored;
  *why = SetOutcome::kNotFound;
  if (!root || !value.kind) return false;
  Ref<IValue> v = FindDeviceValue(currentId, root, path, value.kind);
  int32_t report = kReportChange;
  if (!v && ApplianceMode() && path.find(u'\\') != WideString::npos) {
    v = CreatePageValue(currentId, root, path, value.kind);
    report = kReportAlways;
  }
  if (!v) {
    if (NamesOtherKind(currentId, root, path, value.kind)) *why = SetOutcome::kWrongKind;
    return false;
  }
  bool ok = Assign(v.get(), value, report);
  ClearTemporaryOverride(root, v.get());
  *why = ok ? SetOutcome::kDone : SetOutcome::kOutOfRange;
  return ok;
}

}  // namespace orl
