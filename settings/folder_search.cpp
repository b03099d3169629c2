// Searches by id or display name. A recursive search into a profile group follows only
// its active profile; when no profile of the group is active it looks at every child.
#include "settings/folder.h"
#include "settings/name_match.h"

namespace orl {

namespace {

// The children a recursive search descends into, in order.
std::vector<IFolder*> DescentOf(const IFolder& f) {
  std::vector<IFolder*> out;
  const int32_t n = f.FolderCount();
  if (f.Type_() == kKindProfileRoot) {
    for (int32_t i = 0; i < n; ++i) {
      Ref<IFolder> child = f.GetFolder(i);
      if (child->Type_() != kKindProfile) continue;
      const IProfile* profile = As<IProfile>(child);
      if (profile && profile->IsActive()) return {child.get()};
    }
  }
  out.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) out.push_back(f.GetFolder(i).get());
  return out;
}

IFolder* FindFolderByKey(const IFolder& f, const NameKey& key, bool recursive) {
  const int32_t n = f.FolderCount();
  for (int32_t i = 0; i < n; ++i) {
    IFolder* child = f.GetFolder(i).get();
    if (key.Matches(child->GetID()) || key.Matches(child->GetName())) return child;
  }
  if (!recursive) return nullptr;
  for (IFolder* child : DescentOf(f))
    if (IFolder* found = FindFolderByKey(*child, key, true)) return found;
  return nullptr;
}

// The first matching value and the folder whose own list holds it.
IValue* FindValueByKey(const IFolder& f, const NameKey& key, bool recursive, const IFolder** holder) {
  const int32_t n = f.ValueCount();
  for (int32_t i = 0; i < n; ++i) {
    IValue* v = f.GetValue(i).get();
    if (key.Matches(v->ID()) || key.Matches(v->Name())) {
      *holder = &f;
      return v;
    }
  }
  if (!recursive) return nullptr;
  for (IFolder* child : DescentOf(f))
    if (IValue* found = FindValueByKey(*child, key, true, holder)) return found;
  return nullptr;
}

}  // namespace

Ref<IFolder> TIFolder::FindFolder(const AnsiString& idOrName, bool recursive) const {
  const NameKey key(idOrName);
  if (key.empty()) return nullptr;
  return FindFolderByKey(*this, key, recursive);
}

Ref<IValue> TIFolder::FindValue(const AnsiString& idOrName, bool recursive) const {
  const NameKey key(idOrName);
  if (key.empty()) return nullptr;
  const IFolder* holder = nullptr;
  return FindValueByKey(*this, key, recursive, &holder);
}

AnsiString TIFolder::FindValueParentPageId(const AnsiString& valueId) const {
  const NameKey key(valueId);
  if (key.empty()) return {};
  const IFolder* holder = nullptr;
  if (!FindValueByKey(*this, key, true, &holder)) return {};
  return holder->GetID();
}

}  // namespace orl
