// Merging stored settings into a fresh default tree.
#include "settings/merge.h"

#include <vector>

#include "settings/appliance_mode.h"
#include "settings/default_settings.h"
#include "settings/name_match.h"
#include "store/load_hooks.h"
#include "store/typed_access.h"

namespace orl {

namespace {

bool StartsWith(const AnsiString& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// FindFolder with a UTF-16 key: profiles are matched by their display names, which
// need not fit the 8-bit code page. Same order and profile-group rule as FindFolder.
Ref<IFolder> FindFolderByName(const IFolder* f, const NameKey& key, bool recursive) {
  if (key.empty()) return nullptr;
  const int32_t n = f->FolderCount();
  for (int32_t i = 0; i < n; ++i) {
    Ref<IFolder> c = f->GetFolder(i);
    if (key.Matches(c->GetID()) || key.Matches(c->GetName())) return c;
  }
  if (!recursive) return nullptr;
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

// One merge: the fresh root R, the place of last resort for lookups.
class Merger {
 public:
  Merger(IFolder* freshRoot, bool appliance) : R_(freshRoot), appliance_(appliance) {}

  // S: stored folder; T: its target in the fresh tree, or null.
  void MergeFolder(const IFolder* S, IFolder* T, bool category, bool profile, bool page) {
    const bool here = appliance_ && S->GetID() == "profiles";
    const int32_t folders = S->FolderCount();
    for (int32_t i = 0; i < folders; ++i) {
      Ref<IFolder> C = S->GetFolder(i);
      if (!here && !category) {
        MergeOrdinaryChild(C.get(), T, profile);
      } else if (T) {
        MergeApplianceProfilesChild(C.get(), T, here, category);
      }
    }
    if (page) {
      MergePageValues(S, T);
    } else {
      MergeValues(S, T, category);
    }
  }

 private:
  void MergeOrdinaryChild(IFolder* C, IFolder* T, bool profile) {
    if (profile) {
      // A page inside an appliance profile: matched by id, created from the catalogue.
      if (!T) return;
      Ref<IFolder> target = T->FindFolder(C->GetID(), true);
      if (!target) {
        if (Ref<IFolder> page = R_->FindFolder(C->GetID(), true)) {
          target = MakeRef<TISimpleFolder>(page->GetID(), page->GetName(), page->TabName(), page->TabVersion(),
                                           page->TabCompatible(), page->Help(), page->Reserved(), T);
          T->AddFolder(target);
        }
      }
      if (target) MergeFolder(C, target.get(), false, false, true);
    } else if (C->Type_() == kKindProfileRoot && T && C->FolderCount() > 0) {
      MergeProfileGroup(C, T);
    } else if (C->Type_() == kKindProfile) {
      IFolder* target = nullptr;
      Ref<IFolder> found;
      if (T) {
        found = FindFolderByName(T, NameKey(C->GetName()), true);
        target = found ? found.get() : T;
      }
      MergeFolder(C, target, false, false, false);
    } else {
      IFolder* target = nullptr;
      Ref<IFolder> found;
      if (T) {
        found = T->FindFolder(C->GetID(), true);
        target = found ? found.get() : T;
      }
      MergeFolder(C, target, false, false, false);
    }
  }

  // A stored profile group becomes a new group over the pages of its first profile,
  // with one profile per stored profile, named as stored. Each stored profile is carried
  // into the profile created for it at the same position: display names may repeat or
  // be empty, so they cannot pair them up.
  void MergeProfileGroup(IFolder* C, IFolder* T) {
    Ref<IFolder> first = C->GetFolder(0);
    std::vector<AnsiString> ids;
    for (int32_t j = 0; j < first->FolderCount(); ++j) ids.push_back(first->GetFolder(j)->GetID());
    Ref<IProfileRoot> group = T->CreateProfileGroup(ids, C->GetName(), first->GetName());
    if (!group) {
      MergeFolder(C, nullptr, false, false, false);
      return;
    }
    std::vector<Ref<IFolder>> created{group->GetFolder(0)};
    for (int32_t j = 1; j < C->FolderCount(); ++j)
      created.push_back(Ref<IFolder>(group->AddProfile(C->GetFolder(j)->GetName())));
    for (int32_t j = 0; j < C->FolderCount(); ++j) {
      Ref<IFolder> stored = C->GetFolder(j);
      if (stored->Type_() == kKindProfile && created[j]) {
        MergeFolder(stored.get(), created[j].get(), false, false, false);
      } else {
        MergeOrdinaryChild(stored.get(), group.get(), false);
      }
    }
    MergeValues(C, group.get(), false);
  }

  // Children of the appliance's "profiles" folder (here) and of its categories.
  void MergeApplianceProfilesChild(IFolder* C, IFolder* T, bool here, bool category) {
    const AnsiString& id = C->GetID();
    if (StartsWith(id, "custom") ||
        (category && (StartsWith(id, "displayProfiles") || StartsWith(id, "sourceProfiles")))) {
      Ref<IFolder> created = MakeRef<TISimpleFolder>(id, C->GetName(), "NoneTab", 1, 1, WideString(), AnsiString(), T);
      T->AddFolder(created);
      MergeFolder(C, created.get(), here, category, false);
    } else if (Ref<IFolder> existing = T->FindFolder(id, true)) {
      MergeFolder(C, existing.get(), here, category, false);
    }
  }

  // Values of a page inside an appliance profile: only those the catalogue's page of the
  // same id has, each a copy of the catalogue value carrying the stored value.
  void MergePageValues(const IFolder* S, IFolder* T) {
    if (!T) return;
    Ref<IFolder> page = R_->FindFolder(S->GetID(), true);
    if (!page) return;
    for (int32_t i = 0; i < S->ValueCount(); ++i) {
      Ref<IValue> V = S->GetValue(i);
      Ref<IValue> known = page->FindValue(V->ID(), false);
      if (!known) continue;
      Ref<IValue> copy = known->Duplicate();
      copy->AssignValue(V.get());
      T->AddValue(copy);
    }
  }

  void MergeValues(const IFolder* S, IFolder* T, bool category) {
    if (category && T && S->FindValue("activeProfileId", false) && !T->FindValue("activeProfileId", false)) {
      T->AddValue(MakeRef<TIIntegerValue>("activeProfileId", "active profile id", WideString(), AnsiString(), 0,
                                          "0..1000000", 0, 0));
    }
    for (int32_t i = 0; i < S->ValueCount(); ++i) {
      Ref<IValue> V = S->GetValue(i);
      Ref<IValue> target = T ? T->FindValue(V->ID(), true) : nullptr;
      if (!target) target = R_->FindValue(V->ID(), true);
      if (target) target->AssignValue(V.get());
    }
  }

  IFolder* R_;
  bool appliance_;
};

}  // namespace

bool MergeStoredSettings(IFolder* stored, IFolder* fresh) {
  if (!stored || !fresh) return true;
  const bool appliance = ApplianceMode();
  if (!appliance) CopyStoredDeviceFolders(stored, fresh);
  Merger(fresh, appliance).MergeFolder(stored, fresh, false, false, false);
  if (appliance && !stored->FindFolder("xtraProfiles", true)) {
    AddDefaultProfileFolders(fresh);
    SetTypedValue(AnsiString(), fresh, u"remoteInputPress", TypedValue::Integer(32));
  }
  return true;
}

}  // namespace orl
