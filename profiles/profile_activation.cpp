// Activating, copying and deleting profiles.
#include "profiles/profile_operations.h"
#include "profiles/profile_side_effects.h"
#include "profiles/profile_tree.h"
#include "settings/folder.h"
#include "settings/name_match.h"

namespace orl {

namespace {

// Looks only at the profile's own value, not at its pages. A missing or empty command is skipped
// silently.
void RunOwnCommand(const IFolder* profile, const char* id) {
  Ref<IStringValue> cmd = StringValue(profile, id, false);
  if (cmd && !cmd->GetValue().empty()) RunProfileCommand(cmd->GetValue());
}

// The lens memory the profile asks for, when it stands in an active device; the
// profile is remembered as the one that last set the lens either way.
void RequestOwnLensMemory(const TIProfile* X, const IFolder* G) {
  Ref<IBooleanValue> setLensMem = BooleanValue(X, "setLensMem", true);
  IDevice* E = G ? ActiveDeviceOf(G) : nullptr;
  // Without the switch or an active device the function leaves before the final write, so the
  // previously remembered profile stays on record.
  if (!setLensMem || !E) return;
  if (setLensMem->GetValue()) {
    Ref<IIntegerValue> number = IntegerValue(X, "lensMemNum", true);
    Ref<IStringValue> type = StringValue(E, "ipControlType", true);
    Ref<IStringValue> address = StringValue(E, "ipControlAddr", true);
    if (number && type && address && type->GetValue() != u"na") {
      RequestProfileLensMemory(WideToAnsi(type->GetValue()), WideToAnsi(address->GetValue()), number->GetValue());
    }
  }
  WriteLastLensMemoryProfile(X->GetID());
}

}  // namespace

bool ActivateProfileFolder(TIProfile* profile, bool execCmdLine, bool activateLensMemory) {
  const bool lensMemoryEnabled = ProfileLensMemoryEnabled();
  // With lens memory disabled no command runs, and the group's flag at the end of the function
  // stays unset too. The group therefore still counts as not yet run when lens memory is enabled
  // later.
  if (!lensMemoryEnabled) execCmdLine = false;
  Ref<IBooleanValue> active = BooleanValue(profile, "activeProfile", false);
  if (!active) return false;

  IFolder* G = profile->Parent();
  TIProfileRoot* group = G ? dynamic_cast<TIProfileRoot*>(G) : nullptr;
  // Both states are read before anything is written. After SetValue_ below, each activation would
  // look like a repeated one.
  const bool wasActive = active->GetValue();
  const bool firstRun = group && !group->ExecCmdLine();
  active->SetValue_(true);

  // Activating a profile that is already active repeats its command only while the group has not
  // yet completed an activation with commands.
  if (execCmdLine && (!wasActive || firstRun)) RunOwnCommand(profile, "activateCmdline");
  if (activateLensMemory && lensMemoryEnabled) RequestOwnLensMemory(profile, G);

  if (G) {
    // Hold the siblings: a deactivation command cannot change the list, but a
    // reference keeps each one valid while it is visited.
    for (int32_t i = 0; i < G->FolderCount(); ++i) {
      Ref<IFolder> other = G->GetFolder(i);
      // Siblings are told apart by id, so the profile just activated keeps its flag.
      if (other->GetID() == profile->GetID()) continue;
      Ref<IBooleanValue> otherActive = BooleanValue(other.get(), "activeProfile", false);
      if (!otherActive || !otherActive->GetValue()) continue;
      otherActive->SetValue_(false);
      // On the group's first run the flag is still false, so siblings are switched off without
      // their commands. That is why the flag is set only after this loop.
      if (execCmdLine && group && group->ExecCmdLine()) RunOwnCommand(other.get(), "deactivateCmdline");
    }
  }
  if (execCmdLine && group) group->SetExecCmdLine(true);
  return true;
}

// Creates the copy through the group's AddProfile and then fills in the values. The name is
// compared with each child of the group, the source profile included, before anything is added, so
// a refusal leaves the group as it was.
Ref<IProfile> CopyProfileFolder(TIProfile* profile, const WideString& newName) {
  IFolder* G = profile->Parent();
  IProfileRoot* parent = G ? As<IProfileRoot>(G) : nullptr;
  if (!G) return nullptr;
  for (int32_t i = 0; i < G->FolderCount(); ++i) {
    if (SameName(G->GetFolder(i)->GetName(), newName)) return nullptr;
  }
  if (!parent) return nullptr;
  Ref<IProfile> copy = parent->AddProfile(newName);
  if (!copy) return nullptr;
  for (int32_t p = 0; p < profile->FolderCount(); ++p) {
    Ref<IFolder> page = profile->GetFolder(p);
    for (int32_t v = 0; v < page->ValueCount(); ++v) {
      Ref<IValue> source = page->GetValue(v);
      // Values are matched by id, and one that the new profile does not have is skipped. Only
      // values inside pages are visited, so the profile's own ones, such as activeProfile, are not
      // carried over.
      if (Ref<IValue> target = copy->FindValue(source->ID(), true)) target->AssignValue(source.get());
    }
  }
  return copy;
}

}  // namespace orl
