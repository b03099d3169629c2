// Clearing and storing the temporary profile.
#include "profiles/appliance/appliance_temporary.h"

#include <vector>

#include "store/path_resolution.h"
#include "store/typed_access.h"

namespace orl {

namespace {

constexpr char16_t kTemporaryPath[] = u"profiles\\xtraProfiles\\temporary";

Ref<IFolder> Folder(IFolder* root, const WideString& path) { return FindDeviceFolder(AnsiString(), root, path); }

// The current value of a value of one of the four known kinds; no kind otherwise.
TypedValue CurrentValue(const IValue* v) {
  if (auto* s = As<IStringValue>(v)) return TypedValue::String(s->GetValue());
  if (auto* n = As<IIntegerValue>(v)) return TypedValue::Integer(n->GetValue());
  if (auto* b = As<IBooleanValue>(v)) return TypedValue::Boolean(b->GetValue());
  if (auto* x = As<IBinaryValue>(v)) return TypedValue::Binary(x->GetValue());
  return TypedValue();
}

}  // namespace

bool ClearTemporaryProfile(IFolder* root) {
  Ref<IFolder> temporary = Folder(root, kTemporaryPath);
  if (!temporary) return false;
  bool removed = temporary->DeleteAllValues();
  for (int32_t i = 0; i < temporary->FolderCount(); ++i)
    if (temporary->GetFolder(i)->DeleteAllValues()) removed = true;
  return removed;
}

bool StoreTemporaryValues(IFolder* root, const AnsiString& page, const WideString& target) {
  Ref<IFolder> source = Folder(root, WideString(kTemporaryPath) + u"\\" + AnsiToWide(page));
  if (!source) return false;
  Ref<IFolder> destination =
      Folder(root, target.empty() ? AnsiToWide(page) : target + u"\\" + AnsiToWide(page));
  if (!destination || destination == source) return false;

  // The writes may remove temporary values (ClearTemporaryOverride), so they work on
  // the list as it was.
  std::vector<Ref<IValue>> values;
  for (int32_t i = 0; i < source->ValueCount(); ++i) values.push_back(source->GetValue(i));
  // The tree paths begin with the root's "root\", which the lookups do not match.
  AnsiString folderPath = destination->GetPath();
  folderPath = folderPath.size() > 5 ? folderPath.substr(5) : AnsiString();
  bool stored = false;
  for (const Ref<IValue>& v : values) {
    TypedValue value = CurrentValue(v.get());
    if (!value.kind) continue;
    if (SetTypedValue(AnsiString(), root, AnsiToWide(folderPath + "\\" + v->ID()), value)) stored = true;
  }
  source->DeleteAllValues();
  return stored;
}

bool IsTarnValueProfiled(IFolder* root, const AnsiString& valueId) {
  return !FindSupplyingProfile(root, valueId).empty();
}

}  // namespace orl
