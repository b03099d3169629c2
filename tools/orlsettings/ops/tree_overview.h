// What the summary, display, profile and appliance operations show about the tree as a
// whole, read through the enumeration and describe exports: the displays the library
// knows and the profile groups with their profiles.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "../library.h"

namespace orlcli {

struct DisplayEntry {
  std::string id, name, deviceType;  // the device folder below "devices"
  bool connected = false;            // one of its identifications is active
  bool renderTarget = false;         // carries the render-target mark
  std::vector<std::string> edidIds;  // its identification folders of the type "edid"
};
// The device folders of the top-level "devices" folder, in list order.
std::vector<DisplayEntry> DisplayList(orlHandle h);

struct ProfileEntry {
  std::string id, name;
  bool active = false;
};
struct GroupEntry {
  std::string path, id, name;  // path: ids from below the root
  bool autoselect = false;
  bool bySignal = false;       // appliance signal category: chosen by the video
  std::vector<ProfileEntry> profiles;
  // The active profile, or null.
  const ProfileEntry* Active() const;
};
// Renderer: every profile group of the tree, depth first. Appliance: the categories
// below "profiles" but the one holding the temporary profile.
std::vector<GroupEntry> GroupList(orlHandle h, bool appliance);

}  // namespace orlcli
