// Searches by id or display name. A recursive search into a profile group follows only
// its active profile; when no profile of the group is active it looks at every child.
#include "settings/folder.h"
#include "settings/name_match.h"

namespace orl {

namespace {

// The active profile of a profile group, which a recursive search follows alone; null
// for other folders and for a group without an active profile.
const IFolder* ActiveProfileOf(const IFolder& f) {
  if (f.Type_() != kKindProfileRoot) return nullptr;
  const int32_t n = f.FolderCount();
  for (int32_t i = 0; i < n; ++i) {
    const IFolder* child = f.GetFolder(i).get();
    if (child->Type_() != kKindProfile) continue;
    const IProfile* profile = As<IProfile>(child);
    if (profile && profile->IsActive()) return child;
  }
  return nullptr;
}

IFolder* FindFolderByKey(const IFolder& f, const NameKey& key, bool recursive) {
  const int32_t n = f.FolderCount();
  for (int32_t i = 0; i < n; ++i) {
    IFolder* child = f.GetFolder(i).get();
    if (key.Matches(child->GetID()) || key.Matches(child->GetName())) return child;
  }
  if (!recursive) return nullptr;
  if (const IFolder* active = ActiveProfileOf(f)) return FindFolderByKey(*active, key, true);
  for (int32_t i = 0; i < n; ++i)
    if (IFolder* found = FindFolderByKey(*f.GetFolder(i), key, true)) return found;
  return nullptr;
}

// The first matching value and the folder whose own list holds it.
IValue* FindValueByKey(const IFolder& f, const NameKey& key, bool recursive, const IFolder** holder) {
  const int32_t values = f.ValueCount();
  for (int32_t i = 0; i < values; ++i) {
    IValue* v = f.GetValue(i).get();
    if (key.Matches(v->ID()) || key.Matches(v->Name())) {
      *holder = &f;
      return v;
    }
  }
  if (!recursive) return nullptr;
  if (const IFolder* active = ActiveProfileOf(f)) return FindValueByKey(*active, key, true, holder);
  const int32_t n = f.FolderCount();
  for (int32_t i = 0; i < n; ++i)
    if (IValue* found = FindValueByKey(*f.GetFolder(i), key, true, holder)) return found;
  return nullptr;
}

}  // namespace

Ref<IFolder> FindFolderMatching(const IFolder& f, const NameKey& key, bool recursive) {
  if (key.empty()) return nullptr;
  return FindFolderByKey(f, key, recursive);
}

Ref<IValue> FindValueMatching(const IFolder& f, const NameKey& key, bool recursive) {
  if (key.empty()) return nullptr;
  const IFolder* holder = nullptr;
  return FindValueByKey(f, key, recursive, &holder);
}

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
