// Carrying stored settings into a freshly built default tree.
//
// A stored tree is never used as read: the store builds a default tree of the current
// catalogue and MergeStoredSettings copies into it what the user stored, so that new
// catalogue entries appear with their defaults and stale ones vanish:
//   - values by id: into the value of that id nearest to the stored folder's counterpart,
//     or else the first one in the whole new tree; values of another kind and values
//     outside the new value's range leave the default in place;
//   - folders by id; profiles of profile groups by display name; profile groups are
//     rebuilt (CreateProfileGroup, AddProfile); stored device folders are copied first;
//   - in the appliance edition, profile categories, profiles and their pages, whose
//     values are created on demand from the catalogue page of the same id.
// Nothing in the merge fails: what finds no place is dropped.
#pragma once

#include <functional>

#include "settings/folder.h"

namespace orl {

// The most children of one stored profile group that a merge carries over. Each
// becomes a profile with its own copy of the group's pages, so a crafted group of
// thousands of empty profiles would grow the tree (and every save) a hundredfold; no
// user keeps anywhere near this many alternatives of one set of pages.
inline constexpr int32_t kMaxStoredProfiles = 1000;

// What the merge needs from the subsystems above the model, handed in by the load
// sequence. Any may be empty, which skips its step.
struct MergeSteps {
  // Copies the stored device folders into the fresh tree (CopyStoredDevices); run
  // first, in the renderer edition only.
  std::function<void(const IFolder* storedRoot, IFolder* freshRoot)> copyStoredDevices;
  // Sets the integer value of that id in the fresh tree through the typed setter, with
  // its notification.
  std::function<void(IFolder* freshRoot, const char16_t* id, int32_t value)> setInteger;
  // For a group just formed from a stored one: gives its first child the first of
  // storedIds, and adds one profile (as AddProfile) per further entry, named names[j].
  // Each takes its stored id when that is "Profile" + N + the group's suffix and N is
  // not yet taken (earlier entries first), and otherwise the smallest free number. Both
  // lists have one entry per stored child; names[0] is not used. The result holds the
  // first child and the added profiles (none where adding failed). Empty, the stored
  // profiles are merged as the group's ordinary children.
  std::function<std::vector<Ref<IFolder>>(TIProfileRoot* group, const std::vector<AnsiString>& storedIds,
                                          const std::vector<WideString>& names)>
      addStoredProfiles;
};

// Merges stored (read, never changed) into fresh (changed in place). Always true.
// Neither tree may be shared while this runs.
bool MergeStoredSettings(IFolder* stored, IFolder* fresh, const MergeSteps& steps);

}  // namespace orl
