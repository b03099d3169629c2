// Merging stored settings into a fresh default tree.
#include "settings/merge.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "settings/appliance_mode.h"
#include "settings/default_settings.h"
#include "settings/name_match.h"

namespace orl {

namespace {

bool StartsWith(const AnsiString& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// FindFolder with a UTF-16 key: profiles are matched by their display names, which
// need not fit the 8-bit code page. Same order and profile-group rule as FindFolder.
Ref<IFolder> FindFolderByName(const IFolder* f, const NameKey& key, bool recursive);

// The recursive part of FindFolder: below the children of f, with the profile-group rule.
Ref<IFolder> FindBelowChildren(const IFolder* f, const NameKey& key) {
  if (key.empty()) return nullptr;
  const int32_t n = f->FolderCount();
  if (f->Type_() == kKindProfileRoot) {
    for (int32_t i = 0; i < n; ++i) {
      Ref<IFolder> c = f->GetFolder(i);
      if (c->Type_() != kKindProfile) continue;
      if (IProfile* p = As<IProfile>(c); p && p->IsActive()) return FindFolderByName(c.get(), key, true);
    }
  }
  for (int32_t i = 0; i < n; ++i) {
    if (Ref<IFolder> hit = FindFolderByName(f->GetFolder(i).get(), key, true)) return hit;
  }
  return nullptr;
}

Ref<IFolder> FindFolderByName(const IFolder* f, const NameKey& key, bool recursive) {
  if (key.empty()) return nullptr;
  for (int32_t i = 0; i < f->FolderCount(); ++i) {
    Ref<IFolder> c = f->GetFolder(i);
    if (key.Matches(c->GetID()) || key.Matches(c->GetName())) return c;
  }
  return recursive ? FindBelowChildren(f, key) : nullptr;
}

// The first own child folder of a target whose id or display name matches a key, by
// folded key: the first step of FindFolder, without scanning the children again for
// every stored folder (a group with many profiles, a devices folder with many devices).
// Built on first use; the merge drops it whenever the target's own list may change.
class OwnChildIndex {
 public:
  explicit OwnChildIndex(IFolder* target) : target_(target) {}
  Ref<IFolder> Find(const WideString& key) {
    if (!target_ || key.empty()) return nullptr;
    if (!built_) Build();
    auto it = first_.find(FoldName(key));
    return it == first_.end() ? nullptr : target_->GetFolder(it->second);
  }
  void Invalidate() {
    built_ = false;
    first_.clear();
  }

 private:
  void Build() {
    for (int32_t i = 0; i < target_->FolderCount(); ++i) {
      Ref<IFolder> c = target_->GetFolder(i);
      first_.emplace(FoldName(AnsiToWide(c->GetID())), i);
      first_.emplace(FoldName(c->GetName()), i);
    }
    built_ = true;
  }
  IFolder* target_;
  bool built_ = false;
  std::unordered_map<WideString, int32_t> first_;
};

// FindFolder (recursive) of T by id: its own children through the index, then T's
// own search (which scans them once more, only on a miss).
Ref<IFolder> FindIdInTarget(IFolder* T, OwnChildIndex& own, const AnsiString& id) {
  if (Ref<IFolder> hit = own.Find(AnsiToWide(id))) return hit;
  return T->FindFolder(id, true);
}
// The same by display name (profiles), with the descent of FindFolder.
Ref<IFolder> FindNameInTarget(IFolder* T, OwnChildIndex& own, const WideString& name) {
  if (Ref<IFolder> hit = own.Find(name)) return hit;
  return FindBelowChildren(T, NameKey(name));
}

// The folded hashes of the id and the display name of every value of a tree. A stored
// value whose id hashes to none of them has no counterpart anywhere in the fresh tree,
// so the merge drops it without the two searches of the whole tree a miss costs (a
// crafted file of many stray values would otherwise cost stored times fresh values).
// The merge adds here every value it adds to the fresh tree that is not a copy of one
// already in it (the values of a new profile group and its profiles, activeProfileId).
class FreshValueKeys {
 public:
  explicit FreshValueKeys(const IFolder* root) { AddBelow(*root); }
  bool MayHold(const AnsiString& id) const { return hashes_.count(FoldedHash(id)) != 0; }
  void Add(const IValue& v) {
    hashes_.insert(FoldedHash(v.ID()));
    hashes_.insert(FoldedHash(v.Name()));
  }
  // Every value of f and below.
  void AddBelow(const IFolder& f) {
    for (int32_t i = 0; i < f.ValueCount(); ++i) Add(*f.ValueAt(i));
    for (int32_t i = 0; i < f.FolderCount(); ++i) AddBelow(*f.FolderAt(i));
  }

 private:
  std::unordered_set<uint32_t> hashes_;
};

// One merge: the fresh root R, the place of last resort for lookups.
class Merger {
 public:
  Merger(IFolder* freshRoot, bool appliance, const MergeSteps& steps)
      : R_(freshRoot), appliance_(appliance), steps_(steps), keys_(freshRoot) {}

  // S: stored folder; T: its target in the fresh tree, or null.
  void MergeFolder(const IFolder* S, IFolder* T, bool category, bool profile, bool page) {
    const bool here = appliance_ && S->GetID() == "profiles";
    OwnChildIndex own(T);
    const int32_t folders = S->FolderCount();
    for (int32_t i = 0; i < folders; ++i) {
      Ref<IFolder> C = S->GetFolder(i);
      if (!here && !category) {
        MergeOrdinaryChild(C.get(), T, own, profile);
      } else if (T) {
        MergeApplianceProfilesChild(C.get(), T, own, here, category);
      }
    }
    if (page) {
      MergePageValues(S, T);
    } else {
      MergeValues(S, T, category);
    }
  }

 private:
  // Every branch that adds to T's own list, or merges into T itself (whose own list the
  // nested merge may change), drops T's index.
  void MergeOrdinaryChild(IFolder* C, IFolder* T, OwnChildIndex& own, bool profile) {
    if (profile) {
      // A page inside an appliance profile: matched by id, created from the catalogue.
      if (!T) return;
      Ref<IFolder> target = FindIdInTarget(T, own, C->GetID());
      if (!target) {
        if (Ref<IFolder> page = R_->FindFolder(C->GetID(), true)) {
          target = MakeRef<TISimpleFolder>(page->GetID(), page->GetName(), page->TabName(), page->TabVersion(),
                                           page->TabCompatible(), page->Help(), page->Reserved(), T);
          T->AddFolder(target);
          own.Invalidate();
        }
      }
      if (target) MergeFolder(C, target.get(), false, false, true);
    } else if (C->Type_() == kKindProfileRoot && T && C->FolderCount() > 0) {
      MergeProfileGroup(C, T);
      own.Invalidate();
    } else {
      Ref<IFolder> found;
      if (T) {
        found = C->Type_() == kKindProfile ? FindNameInTarget(T, own, C->GetName())
                                           : FindIdInTarget(T, own, C->GetID());
      }
      IFolder* target = found ? found.get() : T;
      MergeFolder(C, target, false, false, false);
      if (target == T) own.Invalidate();
    }
  }

  // A stored profile group becomes a new group over the pages of its first profile,
  // with one profile per stored profile, named as stored and keeping its stored id
  // when that is well-formed and free (hosts keep profile ids, among them the
  // remembered lens-memory profile). Each stored profile is carried into the profile
  // created for it at the same position: display names may repeat or be empty, so
  // they cannot pair them up. Children beyond kMaxStoredProfiles are dropped.
  void MergeProfileGroup(IFolder* C, IFolder* T) {
    const int32_t count = std::min(C->FolderCount(), kMaxStoredProfiles);
    Ref<IFolder> first = C->GetFolder(0);
    std::vector<AnsiString> ids;
    for (int32_t j = 0; j < first->FolderCount(); ++j) ids.push_back(first->GetFolder(j)->GetID());
    Ref<IProfileRoot> group = T->CreateProfileGroup(ids, C->GetName(), first->GetName());
    auto* groupFolder = group ? As<TIProfileRoot>(group) : nullptr;
    if (!groupFolder) {
      MergeFolder(C, nullptr, false, false, false);
      return;
    }
    std::vector<AnsiString> storedIds;
    std::vector<WideString> names;
    for (int32_t j = 0; j < count; ++j) {
      Ref<IFolder> stored = C->GetFolder(j);
      storedIds.push_back(stored->GetID());
      names.push_back(stored->GetName());
    }
    std::vector<Ref<IFolder>> created;
    if (steps_.addStoredProfiles) created = steps_.addStoredProfiles(groupFolder, storedIds, names);
    created.resize(static_cast<size_t>(count));
    keys_.AddBelow(*group);
    OwnChildIndex own(group.get());
    for (int32_t j = 0; j < count; ++j) {
      Ref<IFolder> stored = C->GetFolder(j);
      if (stored->Type_() == kKindProfile && created[j]) {
        MergeFolder(stored.get(), created[j].get(), false, false, false);
      } else {
        MergeOrdinaryChild(stored.get(), group.get(), own, false);
      }
    }
    MergeValues(C, group.get(), false);
  }

  // Children of the appliance's "profiles" folder (here) and of its categories.
  void MergeApplianceProfilesChild(IFolder* C, IFolder* T, OwnChildIndex& own, bool here, bool category) {
    const AnsiString& id = C->GetID();
    if (StartsWith(id, "custom") ||
        (category && (StartsWith(id, "displayProfiles") || StartsWith(id, "sourceProfiles")))) {
      // Made with its stored kind: a profile the host created (kind "profile", tab
      // "ProfileTab") comes back as one, not as a plain folder.
      Ref<IFolder> created =
          C->Type_() == kKindProfile
              ? Ref<IFolder>(MakeRef<TIProfile>(id, C->GetName(), "ProfileTab", 1, 1, WideString(), AnsiString(), T))
              : Ref<IFolder>(MakeRef<TISimpleFolder>(id, C->GetName(), "NoneTab", 1, 1, WideString(), AnsiString(), T));
      T->AddFolder(created);
      own.Invalidate();
      MergeFolder(C, created.get(), here, category, false);
    } else if (Ref<IFolder> existing = FindIdInTarget(T, own, id)) {
      MergeFolder(C, existing.get(), here, category, false);
    }
  }

  // Values of a page inside an appliance profile: only those the catalogue's page of the
  // same id has, each a copy of the catalogue value carrying the stored value.
  void MergePageValues(const IFolder* S, IFolder* T) {
    if (!T) return;
    Ref<IFolder> page = R_->FindFolder(S->GetID(), true);
    if (!page) return;
    // Added once all are found: every addition changes a tree's shape, after which the
    // page's search index would be built again for the next value.
    std::vector<Ref<IValue>> copies;
    copies.reserve(static_cast<size_t>(S->ValueCount()));
    for (int32_t i = 0; i < S->ValueCount(); ++i) {
      Ref<IValue> V = S->GetValue(i);
      Ref<IValue> known = page->FindValue(V->ID(), false);
      if (!known) continue;
      Ref<IValue> copy = known->Duplicate();
      copy->AssignValue(V.get());
      copies.push_back(std::move(copy));
    }
    for (const Ref<IValue>& copy : copies) T->AddValue(copy);
  }

  void MergeValues(const IFolder* S, IFolder* T, bool category) {
    if (category && T && S->FindValue("activeProfileId", false) && !T->FindValue("activeProfileId", false)) {
      Ref<IValue> active = MakeRef<TIIntegerValue>("activeProfileId", "active profile id", WideString(), AnsiString(),
                                                   0, "0..1000000", 0, 0);
      T->AddValue(active);
      keys_.Add(*active);
    }
    for (int32_t i = 0; i < S->ValueCount(); ++i) {
      Ref<IValue> V = S->GetValue(i);
      if (!keys_.MayHold(V->ID())) continue;
      Ref<IValue> target = T ? T->FindValue(V->ID(), true) : nullptr;
      if (!target) target = R_->FindValue(V->ID(), true);
      if (target) target->AssignValue(V.get());
    }
  }

  IFolder* R_;
  bool appliance_;
  const MergeSteps& steps_;
  FreshValueKeys keys_;
};

}  // namespace

bool MergeStoredSettings(IFolder* stored, IFolder* fresh, const MergeSteps& steps) {
  if (!stored || !fresh) return true;
  const bool appliance = ApplianceMode();
  if (!appliance && steps.copyStoredDevices) steps.copyStoredDevices(stored, fresh);
  Merger(fresh, appliance, steps).MergeFolder(stored, fresh, false, false, false);
  if (appliance && !stored->FindFolder("xtraProfiles", true)) {
    AddDefaultProfileFolders(fresh);
    if (steps.setInteger) steps.setInteger(fresh, u"remoteInputPress", 32);
  }
  return true;
}

}  // namespace orl
