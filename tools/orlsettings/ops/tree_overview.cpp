/*
 * Condenses the folder tree into flat lists of displays and profile groups. A listing that fails
 * is treated as empty, so a missing folder yields fewer entries and not an error. For the
 * renderer, GroupList searches the tree from the root for profile roots; for the appliance it
 * reads the folder "profiles" and derives the active profile from a stored number.
 */
#include "tree_overview.h"

#include "../value_format.h"

namespace orlcli {

namespace {

constexpr int kMaxDepth = 64;

void CollectGroups(orlHandle h, const std::string& path, int depth, std::vector<GroupEntry>* out) {
  // Bounds the recursion; folders deeper than the limit are left out without a message.
  if (depth > kMaxDepth) return;
  for (const Entry& f : ChildFolders(h, path).value_or(std::vector<Entry>{})) {
    std::string child = JoinPath(path, f.id);
    if (f.kind == "profileRoot") {
      GroupEntry g{child, f.id, f.name};
      if (auto info = DescribeFolder(h, child)) g.autoselect = info->autoselect != 0;
      for (const Entry& p : ListFolders(h, child).value_or(std::vector<Entry>{})) {
        if (p.kind != "profile") continue;
        auto info = DescribeFolder(h, JoinPath(child, p.id));
        g.profiles.push_back({p.id, p.name, info && info->activeProfile});
      }
      out->push_back(std::move(g));
    }
    // Profile roots are searched as well, so a group nested in another is found and listed after
    // it.
    CollectGroups(h, child, depth + 1, out);
  }
}

}  // namespace

const ProfileEntry* GroupEntry::Active() const {
  for (const ProfileEntry& p : profiles) {
    // The pointer leads into profiles and is valid only while that list is unchanged and the entry
    // lives.
    if (p.active) return &p;
  }
  return nullptr;
}

std::vector<DisplayEntry> DisplayList(orlHandle h) {
  std::vector<DisplayEntry> out;
  for (const Entry& d : ListFolders(h, "devices").value_or(std::vector<Entry>{})) {
    if (d.kind != "device") continue;
    std::string path = JoinPath("devices", d.id);
    DisplayEntry e{d.id, d.name, FolderText(h, path, ORL_FOLDER_TYPE)};
    if (auto info = DescribeFolder(h, path)) {
      e.connected = info->connected != 0;
      e.renderTarget = info->renderTarget != 0;
    }
    for (const Entry& i : ListFolders(h, path).value_or(std::vector<Entry>{})) {
      // Both tests are needed: the kind picks the identification folders, the type those that hold
      // an EDID.
      if (i.kind == "id" && FolderText(h, JoinPath(path, i.id), ORL_FOLDER_TYPE) == "edid") e.edidIds.push_back(i.id);
    }
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<GroupEntry> GroupList(orlHandle h, bool appliance) {
  std::vector<GroupEntry> out;
  if (!appliance) {
    CollectGroups(h, "", 0, &out);
    return out;
  }
  for (const Entry& c : ListFolders(h, "profiles").value_or(std::vector<Entry>{})) {
    if (c.id == "xtraProfiles") continue;  // the temporary profile, not a category
    GroupEntry g{"profiles\\" + c.id, c.id, c.name};
    int32_t active = 0;
    bool hasActive = false;
    // The number is looked for before it is read, because a category without one is not an error:
    // it is marked bySignal and none of its profiles is active.
    for (const Entry& v : ListValues(h, g.path).value_or(std::vector<Entry>{})) {
      if (v.id == "activeProfileId" && v.kind == "integer") hasActive = true;
    }
    if (hasActive) {
      Text p = FromUtf8(g.path + "\\activeProfileId");
      orlSettings_GetInteger(h, p.c_str(), &active);
    }
    g.bySignal = !hasActive;
    for (const Entry& p : ListFolders(h, g.path).value_or(std::vector<Entry>{})) {
      // The active profile's id is put together from category and number: for the category cat and
      // the number 2 it is cat_profile2. Without hasActive, the initial 0 could mark cat_profile0.
      g.profiles.push_back({p.id, p.name, hasActive && p.id == c.id + "_profile" + std::to_string(active)});
    }
    out.push_back(std::move(g));
  }
  return out;
}

}  // namespace orlcli
