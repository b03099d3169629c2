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
  // Other kinds get null at once, which makes the caller walk all their children.
  if (f.Type_() != kKindProfileRoot) return nullptr;
  const int32_t n = f.FolderCount();
  for (int32_t i = 0; i < n; ++i) {
    const IFolder* child = f.FolderAt(i);
    // A group may hold children that are not profiles; these never steer the search. If several
    // profiles are active, the first in list order wins.
    if (child->Type_() != kKindProfile) continue;
    const IProfile* profile = As<IProfile>(child);
    if (profile && profile->IsActive()) return child;
  }
  return nullptr;
}

// Own children are tested before the profile rule applies, so an inactive profile can itself be
// found by id or name, while the folders inside it stay hidden as long as another profile is
// active.
IFolder* FolderSearch(const IFolder& f, FoldedName key, bool recursive) {
  if (IFolder* own = f.FindOwnFolder(key)) return own;
  if (!recursive) return nullptr;
  const int32_t n = f.FolderCount();
  // The result is final even when null: a miss in the active profile does not fall back to the
  // group's other children.
  if (const IFolder* active = ActiveProfileOf(f)) return FolderSearch(*active, key, true);
  // Depth first: with children A and B, a match deep inside A is returned before one directly
  // under B.
  for (int32_t i = 0; i < n; ++i)
    if (IFolder* found = FolderSearch(*f.FolderAt(i), key, true)) return found;
  return nullptr;
}

// *holder is written only on a hit, at the level where the value was found, and is passed down
// unchanged otherwise.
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

}  // namespace

IFolder* TIFolder::FindOwnFolder(FoldedName key) const {
  if (key.empty()) return nullptr;
  auto matches = [&](const IFolder* c) { return key.Matches(c->GetID()) || key.Matches(c->GetName()); };
  // Up to seven folders are scanned; from eight on the index is used. Both must return the first
  // child whose id or name matches.
  if (FFolders.size() < kIndexFrom) {
    for (const Ref<IFolder>& c : FFolders)
      if (matches(c.get())) return c.get();
    return nullptr;
  }
  if (!index_) index_ = std::make_unique<OwnIndexes>();
  const uint64_t shape = TreeShapeChangeCount();
  // The count is not tied to this folder, so a shape change noted elsewhere also causes a rebuild
  // at the next search. Folders and values keep separate stamps, so building one index does not
  // mark the other as current.
  if (index_->foldersShape != shape) {
    index_->folders.Build(
        FolderCount(), [&](int32_t i) { return FoldedHash(FFolders[i]->GetID()); },
        [&](int32_t i) { return FoldedHash(FFolders[i]->GetName()); });
    index_->foldersShape = shape;
  }
  // Different names can share a hash, so each candidate is confirmed against the real id and name.
  const int32_t i = index_->folders.Find(key.hash(), [&](int32_t i) { return matches(FFolders[i].get()); });
  return i < 0 ? nullptr : FFolders[i].get();
}

// Works as FindOwnFolder does, over the value list and its own stamp.
IValue* TIFolder::FindOwnValue(FoldedName key) const {
  if (key.empty()) return nullptr;
  auto matches = [&](const IValue* v) { return key.Matches(v->ID()) || key.Matches(v->Name()); };
  if (FValues.size() < kIndexFrom) {
    for (const Ref<IValue>& v : FValues)
      if (matches(v.get())) return v.get();
    return nullptr;
  }
  if (!index_) index_ = std::make_unique<OwnIndexes>();
  const uint64_t shape = TreeShapeChangeCount();
  if (index_->valuesShape != shape) {
    index_->values.Build(
        ValueCount(), [&](int32_t i) { return FoldedHash(FValues[i]->ID()); },
        [&](int32_t i) { return FoldedHash(FValues[i]->Name()); });
    index_->valuesShape = shape;
  }
  const int32_t i = index_->values.Find(key.hash(), [&](int32_t i) { return matches(FValues[i].get()); });
  return i < 0 ? nullptr : FValues[i].get();
}

IFolder* FindFolderByKey(const IFolder& f, FoldedName key, bool recursive) {
  return key.empty() ? nullptr : FolderSearch(f, key, recursive);
}

// A caller without interest in the holder gets a local slot, so ValueSearch can write through the
// pointer without testing it.
IValue* FindValueByKey(const IFolder& f, FoldedName key, bool recursive, const IFolder** holder) {
  const IFolder* ignored = nullptr;
  return key.empty() ? nullptr : ValueSearch(f, key, recursive, holder ? holder : &ignored);
}

// The borrowed result becomes a counted reference on return, so the caller may keep it beyond the
// tree's next change.
Ref<IFolder> FindFolderMatching(const IFolder& f, const NameKey& key, bool recursive) {
  return FindFolderByKey(f, key, recursive);
}

Ref<IValue> FindValueMatching(const IFolder& f, const NameKey& key, bool recursive) {
  return FindValueByKey(f, key, recursive);
}

// The key is folded once here and reused for the whole walk.
Ref<IFolder> TIFolder::FindFolder(const AnsiString& idOrName, bool recursive) const {
  return FindFolderByKey(*this, NameKey(idOrName), recursive);
}

Ref<IValue> TIFolder::FindValue(const AnsiString& idOrName, bool recursive) const {
  return FindValueByKey(*this, NameKey(idOrName), recursive);
}

// Gives the id of the folder that directly holds the value, which may be this folder itself, and
// an empty id when nothing is found.
AnsiString TIFolder::FindValueParentPageId(const AnsiString& valueId) const {
  const IFolder* holder = nullptr;
  if (!FindValueByKey(*this, NameKey(valueId), true, &holder)) return {};
  return holder->GetID();
}

}  // namespace orl
