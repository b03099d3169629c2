// Searches by id or display name. A recursive search into a profile group follows only
// its active profile; when no profile of the group is active it looks at every child.
// The walk borrows every pointer: nothing is counted while searching.
#include "settings/folder_search.h"

#include "settings/own_indexes.h"
#include "settings/tree_changes.h"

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
  if (IFolder* own = f.FindOwnFolder(key)) return own;
  if (!recursive) return nullptr;
  const int32_t n = f.FolderCount();
  if (const IFolder* active = ActiveProfileOf(f)) return FolderSearch(*active, key, true);
  for (int32_t i = 0; i < n; ++i)
    if (IFolder* found = FolderSearch(*f.FolderAt(i), key, true)) return found;
  return nullptr;
}

IValue* ValueSearch(const IFolder& f, FoldedName key, bool recursive, const IFolder** holder) {
  if (IValue* own = f.FindOwnValue(key)) {
    *holder = &f;
    return own;
  }
  if (!recursive) return nullptr;
  if (const IFolder* active = ActiveProfileOf(f)) return ValueSearch(*active, key, true, holder);
  const int32_t n = f.FolderCount();
  for (int32_t i = 0; i < n; ++i)
    if (IValue* found = ValueSearch(*f.FolderAt(i), key, true, holder)) return found;
  return nullptr;
}

// Lists shorter than this are compared one by one: cheaper than an index.
constexpr size_t kIndexFrom = 8;

const AnsiString& IdOf(const IFolder& f) { return f.GetID(); }
const WideString& NameOf(const IFolder& f) { return f.GetName(); }
const AnsiString& IdOf(const IValue& v) { return v.ID(); }
const AnsiString& NameOf(const IValue& v) { return v.Name(); }

// The first entry of a folder's own list (folders or values) whose id or display name
// matches key; a long list is searched through its index (ownIndex() gives it, made
// on first use).
template <class Entry, class OwnIndexOf>
Entry* FindOwnEntry(const std::vector<Ref<Entry>>& list, FoldedName key, OwnIndexOf&& ownIndex) {
  if (key.empty()) return nullptr;
  auto matches = [&](const Entry& e) { return key.Matches(IdOf(e)) || key.Matches(NameOf(e)); };
  if (list.size() < kIndexFrom) {
    for (const Ref<Entry>& e : list)
      if (matches(*e)) return e.get();
    return nullptr;
  }
  OwnIndex& own = ownIndex();
  const uint64_t shape = TreeShapeChangeCount();
  if (own.builtAt != shape) {
    own.entries.Build(
        static_cast<int32_t>(list.size()), [&](int32_t i) { return list[i]->IdHash(); },
        [&](int32_t i) { return list[i]->NameHash(); });
    own.builtAt = shape;
  }
  const int32_t i = own.entries.Find(key.hash(), [&](int32_t i) { return matches(*list[i]); });
  return i < 0 ? nullptr : list[i].get();
}

}  // namespace

IFolder* TIFolder::FindOwnFolder(FoldedName key) const {
  return FindOwnEntry(FFolders, key, [this]() -> OwnIndex& {
    if (!index_) index_ = std::make_unique<OwnIndexes>();
    return index_->folders;
  });
}

IValue* TIFolder::FindOwnValue(FoldedName key) const {
  return FindOwnEntry(FValues, key, [this]() -> OwnIndex& {
    if (!index_) index_ = std::make_unique<OwnIndexes>();
    return index_->values;
  });
}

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
