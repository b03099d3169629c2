// Exports: renderer profile groups and profiles, and automatic selection.
#include <vector>

#include "profiles/appliance/appliance_recheck.h"
#include "profiles/profile_check.h"
#include "profiles/profile_choices.h"
#include "profiles/profile_rename.h"
#include "profiles/rules/rule_fields.h"
#include "settings/appliance_mode.h"
#include "settings/folder.h"
#include "library/export_boundary.h"
#include "store/path_resolution.h"
#include "store/save_settings.h"
#include "library/text_out.h"
#include "library/win_errors.h"

using namespace orl;

namespace {

// Uses the handle's device identification, unlike the appliance functions, which look up from the
// root with an empty one.
Ref<IFolder> Resolve(TSettingsHandle& h, const WideString& path) {
  return FindDeviceFolder(h.FID, h.FSettings.get(), path);
}

// The folder a path names when it is of the given kind; else none and ERROR_FILE_NOT_FOUND.
Ref<IFolder> ResolveKind(TSettingsHandle& h, const WideString& path, const char* kind) {
  // A folder of another kind is reported exactly like a missing one, so callers need no kind check
  // of their own.
  Ref<IFolder> f = Resolve(h, path);
  if (!f || f->Type_() != kind) {
    SetThreadLastError(kErrorFileNotFound);
    return nullptr;
  }
  return f;
}

// A profile is named by its group's path and its own name or id.
WideString ProfilePath(const WideString& groupPath, const WideString& profileName) {
  // A trailing backslash is not doubled: "a\b" with "c" and "a\b\" with "c" both give "a\b\c".
  if (!groupPath.empty() && groupPath.back() == u'\\') return groupPath + profileName;
  return groupPath + u'\\' + profileName;
}

// The pointer is borrowed and adds no reference. Code that changes the tree has to keep the Ref
// beside it for as long as the pointer is used.
IProfileRoot* AsGroup(const Ref<IFolder>& f) { return f ? As<IProfileRoot>(f) : nullptr; }
IProfile* AsProfile(const Ref<IFolder>& f) { return f ? As<IProfile>(f) : nullptr; }

Ref<IFolder> ResolveGroup(TSettingsHandle& h, const orlChar* groupPath) {
  return ResolveKind(h, HostText(groupPath), kKindProfileRoot);
}

// When nothing is found, ResolveKind has already set the error code, so callers can simply return
// ORL_FALSE.
Ref<IFolder> ResolveProfile(TSettingsHandle& h, const orlChar* groupPath, const orlChar* profileName) {
  return ResolveKind(h, ProfilePath(HostText(groupPath), HostText(profileName)), kKindProfile);
}

// The display name of the index-th child of that kind, by the text-out convention.
orlBool EnumChildren(TSettingsHandle& h, const orlChar* path, int32_t index, const char* kind, orlChar* buffer,
                     int32_t* length) {
  Ref<IFolder> f = Resolve(h, HostText(path));
  if (!f) {
    SetThreadLastError(kErrorFileNotFound);
    return ORL_FALSE;
  }
  int32_t seen = 0;
  // A negative index never enters the loop and ends as "no more items", like one past the end.
  for (int32_t i = 0; index >= 0 && i < f->FolderCount(); ++i) {
    Ref<IFolder> c = f->GetFolder(i);
    if (c->Type_() != kind) continue;
    // Only children of the wanted kind are counted. Among a page, group A and group B, index 1
    // passes the page, counts A as 0 and returns B.
    if (seen++ == index) {
      // Set before the copy, so that an ORL_FALSE from CopyTextOut is not taken for the end of the
      // list because of an older code.
      SetThreadLastError(kErrorSuccess);
      return ToOrlBool(CopyTextOut(c->GetName(), HostBuffer(buffer), length));
    }
  }
  // This code marks the end of the enumeration: a host counts the index up from 0 until it sees
  // it, while a wrong path gives kErrorFileNotFound.
  SetThreadLastError(kErrorNoMoreItems);
  return ORL_FALSE;
}

// Page ids separated by vertical bars, each as 8-bit text; empty pieces are kept.
std::vector<AnsiString> SplitPageIds(const WideString& text) {
  std::vector<AnsiString> ids;
  // Empty text means no pages at all; the loop below would turn it into one empty id.
  if (text.empty()) return ids;
  size_t start = 0;
  for (;;) {
    // "a||b" gives "a", an empty id and "b", and "a|" gives "a" and an empty id, because the piece
    // after the last bar is stored as well.
    const size_t bar = text.find(u'|', start);
    ids.push_back(WideToAnsi(text.substr(start, bar == WideString::npos ? WideString::npos : bar - start)));
    if (bar == WideString::npos) break;
    start = bar + 1;
  }
  return ids;
}

WideString JoinDiagnostics(const std::vector<RuleDiagnostic>& diagnostics) {
  WideString text;
  for (const RuleDiagnostic& d : diagnostics) {
    // The separator goes in front of each entry but the first, so the text has no trailing line
    // break and stays empty when no rule failed.
    if (!text.empty()) text += u'\n';
    text += AnsiToWide(d.groupPath) + u": " + d.message;
  }
  return text;
}

}  // namespace

extern "C" {

// Lists only the direct children of the folder; groups deeper in the tree have to be asked for
// with their own parent's path.
ORL_API orlBool ORL_CALL orlSettings_EnumProfileGroups(orlHandle handle, const orlChar* path, int32_t index,
                                                       orlChar* buffer, int32_t* length) {
  return GuardedExport("orlSettings_EnumProfileGroups", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    return EnumChildren(h, path, index, kKindProfileRoot, buffer, length);
  });
}

// The path is not checked for being a group. Any other existing folder without profile children
// simply reports the end of the list at index 0.
ORL_API orlBool ORL_CALL orlSettings_EnumProfiles(orlHandle handle, const orlChar* groupPath, int32_t index,
                                                  orlChar* buffer, int32_t* length) {
  return GuardedExport("orlSettings_EnumProfiles", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    return EnumChildren(h, groupPath, index, kKindProfile, buffer, length);
  });
}

ORL_API orlBool ORL_CALL orlSettings_CreateProfileGroup(orlHandle handle, const orlChar* path, const orlChar* pageIds,
                                                        const orlChar* groupName, const orlChar* firstProfileName) {
  return GuardedExport("orlSettings_CreateProfileGroup", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    Ref<IFolder> f = Resolve(h, HostText(path));
    if (!f) {
      SetThreadLastError(kErrorFileNotFound);
      return ORL_FALSE;
    }
    // A refused creation returns before the save, so the settings are not written for a call that
    // failed.
    if (!f->CreateProfileGroup(SplitPageIds(HostText(pageIds)), HostText(groupName), HostText(firstProfileName)))
      return ORL_FALSE;
    SaveSettings(h);
    return ORL_TRUE;
  });
}

ORL_API orlBool ORL_CALL orlSettings_DeleteProfileGroup(orlHandle handle, const orlChar* groupPath) {
  return GuardedExport("orlSettings_DeleteProfileGroup", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    Ref<IFolder> g = ResolveGroup(h, groupPath);
    IProfileRoot* group = AsGroup(g);
    if (!group) return ORL_FALSE;
    // Only a group reduced to a single profile may go. With two or more the host has to delete
    // profiles first, and a group without any is refused with the same code.
    if (g->FolderCount() != 1) {
      SetThreadLastError(kErrorAccessDenied);
      return ORL_FALSE;
    }
    // Deleting the last profile is what dissolves the group and hands its pages back to the
    // surrounding folder. The reference in g keeps the group object valid while it leaves the
    // tree.
    group->DeleteProfile(g->GetFolder(0)->GetID());
    SaveSettings(h);
    return ORL_TRUE;
  });
}

ORL_API orlBool ORL_CALL orlSettings_AddProfile(orlHandle handle, const orlChar* groupPath, const orlChar* newName) {
  return GuardedExport("orlSettings_AddProfile", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    Ref<IFolder> g = ResolveGroup(h, groupPath);
    IProfileRoot* group = AsGroup(g);
    // AddProfile returns the new profile or nothing; only its success matters here, and the host
    // refers to the profile by name afterwards.
    if (!group || !group->AddProfile(HostText(newName))) return ORL_FALSE;
    SaveSettings(h);
    return ORL_TRUE;
  });
}

ORL_API orlBool ORL_CALL orlSettings_DuplicateProfile(orlHandle handle, const orlChar* groupPath,
                                                      const orlChar* profileName, const orlChar* newName) {
  return GuardedExport("orlSettings_DuplicateProfile", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    Ref<IFolder> p = ResolveProfile(h, groupPath, profileName);
    IProfile* profile = AsProfile(p);
    // Copy makes the new profile in the same group. When it returns nothing, the call ends without
    // a save.
    if (!profile || !profile->Copy(HostText(newName))) return ORL_FALSE;
    SaveSettings(h);
    return ORL_TRUE;
  });
}

ORL_API orlBool ORL_CALL orlSettings_RenameProfile(orlHandle handle, const orlChar* groupPath,
                                                   const orlChar* profileName, const orlChar* newName) {
  return GuardedExport("orlSettings_RenameProfile", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    Ref<IFolder> p = ResolveProfile(h, groupPath, profileName);
    if (!AsProfile(p)) return ORL_FALSE;
    // Each refusal has its own error code so that the host can explain it to the user. A profile
    // that was not found never gets here and keeps the code from ResolveKind.
    switch (RenameProfile(p.get(), HostText(newName))) {
      case ProfileRename::kEmptyName:
        SetThreadLastError(kErrorInvalidParameter);
        return ORL_FALSE;
      case ProfileRename::kNameTaken:
        SetThreadLastError(kErrorAlreadyExists);
        return ORL_FALSE;
      case ProfileRename::kRenamed:
        break;
    }
    SaveSettings(h);
    // After the save, whose system calls leave their own codes behind.
    SetThreadLastError(kErrorSuccess);
    return ORL_TRUE;
  });
}

// Deletes one of several profiles. The count of at least two keeps this call from dissolving the
// group, which is left to orlSettings_DeleteProfileGroup, so the two calls cover separate cases.
ORL_API orlBool ORL_CALL orlSettings_DeleteProfile(orlHandle handle, const orlChar* groupPath,
                                                   const orlChar* profileName) {
  return GuardedExport("orlSettings_DeleteProfile", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    Ref<IFolder> p = ResolveProfile(h, groupPath, profileName);
    IProfile* profile = AsProfile(p);
    // The last profile of a group is never deleted here; deleting the group does that.
    if (!profile || !p->Parent() || p->Parent()->FolderCount() < 2) return ORL_FALSE;
    if (!profile->Delete()) return ORL_FALSE;
    SaveSettings(h);
    return ORL_TRUE;
  });
}

ORL_API orlBool ORL_CALL orlSettings_IsProfileActive(orlHandle handle, const orlChar* groupPath,
                                                     const orlChar* profileName) {
  return GuardedExport("orlSettings_IsProfileActive", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    IProfile* profile = AsProfile(ResolveProfile(h, groupPath, profileName));
    return ToOrlBool(profile && profile->IsActive());
  });
}

// With a group path one profile of that group is activated. With an empty one the name goes to the
// root's ActivateProfiles, which works on the whole tree instead of a single group.
ORL_API orlBool ORL_CALL orlSettings_ActivateProfile(orlHandle handle, const orlChar* groupPath,
                                                     const orlChar* profileName) {
  return GuardedExport("orlSettings_ActivateProfile", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    bool activated = false;
    if (HostText(groupPath).empty()) {
      activated = h.FSettings && h.FSettings->ActivateProfiles(HostText(profileName));
    } else {
      Ref<IFolder> p = ResolveProfile(h, groupPath, profileName);
      IProfile* profile = AsProfile(p);
      if (!profile) return ORL_FALSE;
      // The same arguments as in TreeRuleGroup::ActivateFoundProfile, so a choice by hand and a
      // choice by rule ask for the same commands and lens memory.
      activated = profile->Activate(true, true);
    }
    // Only the selection changed: the next save writes it.
    if (activated) RaiseRevision(h);
    return ToOrlBool(activated);
  });
}

ORL_API orlBool ORL_CALL orlSettings_IsProfileAutoselected(orlHandle handle, const orlChar* groupPath) {
  return GuardedExport("orlSettings_IsProfileAutoselected", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    IProfileRoot* group = AsGroup(ResolveGroup(h, groupPath));
    return ToOrlBool(group && group->IsAutoselectActive());
  });
}

ORL_API orlBool ORL_CALL orlSettings_SetAutoselectProfile(orlHandle handle, const orlChar* groupPath,
                                                          orlBool autoselect) {
  return GuardedExport("orlSettings_SetAutoselectProfile", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    Ref<IFolder> g = ResolveGroup(h, groupPath);
    IProfileRoot* group = AsGroup(g);
    // Any nonzero orlBool counts as true. Like an activation, the switch only raises the revision
    // and is written by a later save.
    if (!group || !group->ActivateAutoselect(autoselect != 0)) return ORL_FALSE;
    RaiseRevision(h);
    return ORL_TRUE;
  });
}

// Call this before orlSettings_RecheckProfiles, which reads the names and values stored here. Each
// call replaces the earlier names and pointers completely.
ORL_API void ORL_CALL orlSettings_SetProfileRuleInfos(orlHandle handle, const char* numberNames,
                                                      const char* boolNames, const char* strNames,
                                                      const double* numberValues, const orlBool* boolValues,
                                                      const orlChar* const* strValues) {
  GuardedExport("orlSettings_SetProfileRuleInfos", handle, [&](TSettingsHandle& h) {
    h.FNumberNames = SplitFieldNames(numberNames);
    h.FBoolNames = SplitFieldNames(boolNames);
    h.FStrNames = SplitFieldNames(strNames);
    // Only the names are copied. The value arrays stay the host's and are read again at each
    // re-check, so they have to remain valid until they are replaced, and new numbers written into
    // them take effect without another call.
    h.FNumberValues = numberValues;
    h.FBoolValues = boolValues;
    h.FStrValues = reinterpret_cast<const char16_t* const*>(strValues);
  });
}

// Refreshes the selection and the texts that the two exports below hand out. In appliance mode the
// fixed classification decides and FRuleMessages is left alone; otherwise the groups' own rules
// decide and both texts are replaced.
ORL_API void ORL_CALL orlSettings_RecheckProfiles(orlHandle handle) {
  GuardedExport("orlSettings_RecheckProfiles", handle, [&](TSettingsHandle& h) {
    bool changed = false;
    if (ApplianceMode()) {
      changed = RecheckApplianceProfiles(h);
      // Has to follow the classification, because it lists the profiles that are marked active at
      // this moment.
      h.FRuleChoices = ApplianceChoices(h.FSettings.get());
    } else if (h.FSettings) {
      RuleFields fields(RuleFieldLists{h.FNumberNames, h.FBoolNames, h.FStrNames, h.FNumberValues, h.FBoolValues,
                                       h.FStrValues});
      std::vector<RuleDiagnostic> diagnostics, choices;
      changed = CheckProfileGroups(h.FSettings.get(), fields, &diagnostics, &choices);
      // The text is replaced even when no rule failed, so messages from an earlier check do not
      // linger.
      h.FRuleMessages = JoinDiagnostics(diagnostics);
      h.FRuleChoices = JoinChoices(choices);
    }
    // Hosts that poll the revision see the new selection; nothing is saved.
    if (changed) RaiseRevision(h);
  });
}

// Returns the text kept on the handle by the last re-check and evaluates nothing itself, so a
// profile activated by hand since then does not show up in it.
ORL_API orlBool ORL_CALL orlSettings_GetProfileChoices(orlHandle handle, orlChar* buffer, int32_t* length) {
  return GuardedExport("orlSettings_GetProfileChoices", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    SetThreadLastError(kErrorSuccess);
    return ToOrlBool(CopyTextOut(h.FRuleChoices, HostBuffer(buffer), length));
  });
}

ORL_API orlBool ORL_CALL orlSettings_GetProfileRuleMessages(orlHandle handle, orlChar* buffer, int32_t* length) {
  return GuardedExport("orlSettings_GetProfileRuleMessages", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    // Clears an older code first, so that what the host reads after ORL_FALSE belongs to this
    // call.
    SetThreadLastError(kErrorSuccess);
    return ToOrlBool(CopyTextOut(h.FRuleMessages, HostBuffer(buffer), length));
  });
}

}  // extern "C"
