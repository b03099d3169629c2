// Searches by id or display name. A recursive search into a profile group follows only
// its active profile; when no profile of the group is active it looks at every child.
// The walk borrows every pointer: nothing is counted while searching.
#include "settings/folder_search.h"

namespace orl {

namespace {

// The active profile of a profile group, which a recursive search follows alone; null
// for other folders and for a group without an active profile.
const IFolder* ActiveProfileOf(const IFolder& f) {
  if (f.Type_() != kKindProfileRoot) return nullptr;
  const int32_t n = f.FolderCount();
  for (int32_t i = 0; i < n; ++i) {
    const IFolder* child = f.FolderAt(i);
    if (child->Type_() != kKindProfile) continue;
    const IProfile* profile = As<IProfile>(child);
    if (profile && profile->IsActive()) return child;
  }
  return nullptr;
}

IFolder* FolderSearch(const IFolder& f, FoldedName key, bool recursive) {
  const int32_t n = f.FolderCount();
  for (int32_t i = 0; i < n; ++i) {
    IFolder* child = f.FolderAt(i);
    if (key.Matches(child->GetID()) || key.Matches(child->GetName())) return child;
  }
  if (!recursive) return nullptr;
  if (const IFolder* active = ActiveProfileOf(f)) return FolderSearch(*active, key, true);
  for (int32_t i = 0; i < n; ++i)
    if (IFolder* found = FolderSearch(*f.FolderAt(i), key, true)) return found;
  return nullptr;
}

IValue* ValueSearch(const IFolder& f, FoldedName key, bool recursive, const IFolder** holder) {
  const int32_t values = f.ValueCount();
  for (int32_t i = 0; i < values; ++i) {
    IValue* v = f.ValueAt(i);
    if (key.Matches(v->ID()) || key.Matches(v->Name())) {
      *holder = &f;
      return v;
    }
  }
  if (!recursive) return nullptr;
  if (const IFolder* active = ActiveProfileOf(f)) return ValueSearch(*active, key, true, holder);
  const int32_t n = f.FolderCount();
  for (int32_t i = 0; i < n; ++i)
    if (IValue* found = ValueSearch(*f.FolderAt(i), key, true, holder)) return found;
  return nullptr;
}

}  // namespace

IFolder* FindFolderByKey(const IFolder& f, FoldedName key, bool recursive) {
  return key.empty() ? nullptr : FolderSearch(f, key, recursive);
}

IValue* FindValueByKey(const IFolder& f, FoldedName key, bool recursive, const IFolder** holder) {
  const IFolder* ignored = nullptr;
  return key.empty() ? nullptr : ValueSearch(f, key, recursive, holder ? holder : &ignored);
}

Ref<IFolder> FindFolderMatching(const IFolder& f, const NameKey& key, bool recursive) {
  return FindFolderByKey(f, key, recursive);
}

Ref<IValue> FindValueMatching(const IFolder& f, const NameKey& key, bool recursive) {
  return FindValueByKey(f, key, recursive);
}

Ref<IFolder> TIFolder::FindFolder(const AnsiString& idOrName, bool recursive) const {
  return FindFolderByKey(*this, NameKey(idOrName), recursive);
}

Ref<IValue> TIFolder::FindValue(const AnsiString& idOrName, bool recursive) const {
  return FindValueByKey(*this, NameKey(idOrName), recursive);
}

AnsiString TIFolder::FindValueParentPageId(const AnsiString& valueId) const {
  const IFolder* holder = nullptr;
  if (!FindValueByKey(*this, NameKey(valueId), true, &holder)) return {};
  return holder->GetID();
}

}  // namespace orl
