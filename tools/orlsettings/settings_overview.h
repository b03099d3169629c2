// What the summary, the display and the profile commands show about the tree as a
// whole: the displays the library knows and the profile groups with their active
// profiles, read from the exported settings.
#pragma once

#include <string>
#include <vector>

#include "settings_record.h"

namespace orlcli {

struct DisplayInfo {
  std::string id, name, deviceType;  // the device folder
  bool connected = false;            // one of its identifications is active
  bool renderTarget = false;         // one of its identifications carries the render-target mark
  std::vector<std::string> edidIds;  // its identification folders that hold an EDID
};
// The device folders of the top-level "devices" folder, in list order.
std::vector<DisplayInfo> Displays(const SettingsRecord& record);

struct GroupInfo {
  std::string path, name;
  std::string activeId, activeName;  // empty when no profile is active
  bool autoselect = false;
  bool bySignal = false;             // appliance signal category: chosen by the video
  std::vector<std::pair<std::string, std::string>> profiles;  // id, name
};
// Renderer: every profile group of the tree. Appliance: the categories below "profiles".
std::vector<GroupInfo> ProfileGroups(const SettingsRecord& record, bool appliance);

}  // namespace orlcli
