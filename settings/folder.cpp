// The common folder: identity, reference count, path, the two child lists and the
// operations that every folder kind shares.
#include "settings/folder.h"

#include <algorithm>

#include "settings/name_match.h"
#include "settings/own_indexes.h"
#include "settings/tree_changes.h"

namespace orl {

namespace {

// Implements what the concrete folder kinds have in common. Fields live in a reference-counted
// descriptor that copies of a folder share until one of them is edited, while children and values
// sit in two ordered lists of owning references. Adding, inserting, deleting and renaming go
// through NoteTreeShapeChange, because the search indexes over long lists are rebuilt only after
// such a change. Parent links are raw pointers, so they are cleared on removal and destruction,
// but only where they still point to this folder.
constexpr const char* kProfileableIds[] = {
    "deinterlacing", "artifactRemoval", "enhancements", "zoomControl", "chromaUp",
    "imageDoubling", "lumaUp",          "lumaDown",     "upRefine",    "basicRendering",
    "3dSettings",    "smoothMotion",    "dithering",    "tradeQuality", "properties",
    "calibration",   "displayModes",    "colorGamma",   "hdr",          "screenConfig",
};

}  // namespace

bool IsProfileableId(const AnsiString& id) {
  return std::any_of(std::begin(kProfileableIds), std::end(kProfileableIds),
                     [&](const char* p) { return id == p; });
}

// The profileable flag is worked out from the id once, here; SetID changes the id alone.
TIFolder::TIFolder(const AnsiString& type_, const AnsiString& id, const WideString& name, const AnsiString& tabName,
                   int32_t tabVersion, int32_t tabCompatible, const WideString& help, const AnsiString& reserved,
                   IFolder* parent)
    : FDesc(new FolderDescriptor(type_, id, name, tabName, tabVersion, tabCompatible, help, reserved,
                                 IsProfileableId(id))),
      FParent(parent) {}

TIFolder::TIFolder(const TIFolder& shape, IFolder* parent) : FDesc(shape.FDesc), FParent(parent) {}

// Copy on write: without the private copy, renaming a folder made by CopyTree would also rename
// its original.
FolderDescriptor* TIFolder::MutableDescriptor() {
  if (FDesc->Shared()) FDesc = Ref<FolderDescriptor>(new FolderDescriptor(*FDesc));
  return FDesc.get();
}

Ref<IFolder> TIFolder::CopyTree(IFolder* parent) const {
  Ref<TIFolder> copy = CopyShape(parent);
  copy->FFolders.reserve(FFolders.size());
  // Children receive their parent link through the recursive call, whereas a duplicated value
  // needs SetParent below. Nothing has searched the new folder yet, so filling its lists directly
  // leaves no index stale.
  for (const Ref<IFolder>& f : FFolders) copy->FFolders.push_back(f->CopyTree(copy.get()));
  copy->FValues.reserve(FValues.size());
  for (const Ref<IValue>& v : FValues) {
    Ref<IValue> value = v->Duplicate();
    value->SetParent(copy.get());
    copy->FValues.push_back(std::move(value));
  }
  return copy;
}

// Children that outlive this folder through outside references must not reach it.
TIFolder::~TIFolder() {
  const IFolder* self = this;
  // An entry since added to another folder points there, and that link must survive.
  for (const Ref<IFolder>& f : FFolders)
    if (f->Parent() == self) f->SetParent(nullptr);
  for (const Ref<IValue>& v : FValues)
    if (v->GetParent() == self) v->SetParent(nullptr);
}

bool TIFolder::QueryInterface(const Guid& iid) const { return iid == IFolder::kIID; }

// The count starts at zero, so a new folder has no owner until a first Ref takes it.
uint32_t TIFolder::AddRef() const { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32_t TIFolder::Release() const {
  // fetch_sub returns the old count, hence the minus one. The result is kept in a local because
  // refs_ no longer exists after the delete.
  const uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

// Recurses up to the root: id "hdr" directly under "root" gives "root\hdr".
AnsiString TIFolder::GetPath() const {
  if (!FParent) return FDesc->id;
  return FParent->GetPath() + "\\" + FDesc->id;
}

Ref<IFolder> TIFolder::GetFolder(int32_t index) const {
  if (index < 0 || index >= FolderCount()) return nullptr;
  return FFolders[static_cast<size_t>(index)];
}

Ref<IValue> TIFolder::GetValue(int32_t index) const {
  if (index < 0 || index >= ValueCount()) return nullptr;
  return FValues[static_cast<size_t>(index)];
}

bool TIFolder::AddFolder(const Ref<IFolder>& newFolder) {
  if (!newFolder) return false;
  size_t index = FFolders.size();
  if (newFolder->Type_() == kKindId) {
    // Counts the leading "id" folders: with kinds id, id, device, a new "id" folder goes in at
    // index 2.
    index = 0;
    while (index < FFolders.size() && FFolders[index]->Type_() == kKindId) ++index;
  }
  FFolders.insert(FFolders.begin() + static_cast<ptrdiff_t>(index), newFolder);
  newFolder->SetParent(this);
  NoteTreeShapeChange();
  return true;
}

// Unlike AddFolder, this ignores the kind, so the caller must keep "id" folders in front. An index
// equal to FolderCount() appends.
bool TIFolder::InsertFolder(int32_t index, const Ref<IFolder>& newFolder) {
  if (!newFolder || index < 0 || index > FolderCount()) return false;
  FFolders.insert(FFolders.begin() + index, newFolder);
  newFolder->SetParent(this);
  NoteTreeShapeChange();
  return true;
}

bool TIFolder::DeleteFolder(const AnsiString& id) {
  auto it = std::find_if(FFolders.begin(), FFolders.end(), [&](const Ref<IFolder>& f) { return f->GetID() == id; });
  if (it == FFolders.end()) return false;
  // This reference keeps the folder alive past the erase, which may drop the list's last one, so
  // its parent link can still be read.
  Ref<IFolder> removed = *it;
  FFolders.erase(it);
  NoteTreeShapeChange();
  if (removed->Parent() == static_cast<IFolder*>(this)) removed->SetParent(nullptr);
  return true;
}

bool TIFolder::AddValue(const Ref<IValue>& newValue) {
  if (!newValue) return false;
  FValues.push_back(newValue);
  NoteTreeShapeChange();
  newValue->SetParent(this);
  return true;
}

bool TIFolder::DeleteValue(const AnsiString& id) {
  auto it = std::find_if(FValues.begin(), FValues.end(), [&](const Ref<IValue>& v) { return v->ID() == id; });
  if (it == FValues.end()) return false;
  Ref<IValue> removed = *it;
  FValues.erase(it);
  NoteTreeShapeChange();
  if (removed->GetParent() == static_cast<IFolder*>(this)) removed->SetParent(nullptr);
  return true;
}

bool TIFolder::DeleteAllValues() {
  if (FValues.empty()) return false;
  std::vector<Ref<IValue>> removed;
  // The swap empties the list first and keeps the values alive until their links are cleared.
  removed.swap(FValues);
  NoteTreeShapeChange();
  for (const Ref<IValue>& v : removed)
    if (v->GetParent() == static_cast<IFolder*>(this)) v->SetParent(nullptr);
  return true;
}

void TIFolder::SetID(const AnsiString& id) {
  MutableDescriptor()->id = id;
  NoteTreeShapeChange();
}

void TIFolder::SetName(const WideString& name) {
  MutableDescriptor()->name = name;
  NoteTreeShapeChange();
}

// A matching profile ends the descent at itself; a profile with another name passes the call on to
// its children. The loop runs over a copy of the list, so it stays valid even if an activation
// alters FFolders.
bool TIFolder::ActivateProfiles(const WideString& profileName) {
  if (IProfile* profile = As<IProfile>(this); profile && SameName(FDesc->name, profileName))
    return profile->Activate(true, true);
  // Every child is asked, also after one of them activated a profile.
  const std::vector<Ref<IFolder>> children = FFolders;
  bool any = false;
  for (const Ref<IFolder>& f : children)
    if (f->ActivateProfiles(profileName)) any = true;
  return any;
}

// Looks one level up only: a folder nested deeper inside a profile's page gets false.
bool TIFolder::IsInAProfile() const { return FParent && As<IProfile>(FParent) != nullptr; }

bool TIFolder::SetTarnProfileActive(bool isActive) {
  const bool changed = FIsTarnProfileActive != isActive;
  FIsTarnProfileActive = isActive;
  return changed;
}

}  // namespace orl
