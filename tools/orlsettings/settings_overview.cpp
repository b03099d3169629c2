/*
 * Condenses the settings tree into flat lists of displays and profile groups. Ids and names are
 * converted to UTF-8 on the way out, while comparisons use the record's own text. Groups are
 * gathered in two ways, by a recursive walk or from the direct children of one folder, depending
 * on the appliance flag.
 */
#include "settings_overview.h"

namespace orlcli {

namespace {

std::string Utf8Id(const std::string& id) { return Cp1252ToUtf8(id); }

// Adds groups in tree order and does not look for further groups inside one it has found.
void CollectGroups(const RecordFolder& f, std::vector<GroupInfo>* out) {
  if (f.kind == "profileRoot") {
    GroupInfo g;
    g.path = Utf8Id(f.Path());
    g.name = U16ToUtf8(f.name);
    if (const RecordValue* a = f.OwnValue("autoselectActive"); a && a->kind == "boolean") g.autoselect = a->booleanValue;
    for (const auto& p : f.folders) {
      if (p->kind != "profile") continue;
      g.profiles.emplace_back(Utf8Id(p->id), U16ToUtf8(p->name));
      // The first active profile wins; later ones are listed but do not replace it.
      if (g.activeId.empty() && p->IsActiveProfile()) {
        g.activeId = Utf8Id(p->id);
        g.activeName = U16ToUtf8(p->name);
      }
    }
    out->push_back(std::move(g));
  }
  for (const auto& c : f.folders) CollectGroups(*c, out);
}

}  // namespace

std::vector<DisplayInfo> Displays(const SettingsRecord& record) {
  std::vector<DisplayInfo> out;
  const RecordFolder* devices = record.root ? record.root->Child("devices") : nullptr;
  if (!devices) return out;
  for (const auto& d : devices->folders) {
    if (d->kind != "device") continue;
    DisplayInfo info{Utf8Id(d->id), U16ToUtf8(d->name), Utf8Id(d->deviceType)};
    for (const auto& i : d->folders) {
      if (i->kind != "id") continue;
      // One active identification is enough to make the display connected, and the render-target
      // mark works the same way.
      info.connected = info.connected || i->active;
      info.renderTarget = info.renderTarget || i->renderTarget;
      if (i->idType == "edid") info.edidIds.push_back(Utf8Id(i->id));
    }
    out.push_back(std::move(info));
  }
  return out;
}

std::vector<GroupInfo> ProfileGroups(const SettingsRecord& record, bool appliance) {
  std::vector<GroupInfo> out;
  if (!record.root) return out;
  if (!appliance) {
    CollectGroups(*record.root, &out);
    return out;
  }
  const RecordFolder* profiles = record.root->Child("profiles");
  if (!profiles) return out;
  for (const auto& c : profiles->folders) {
    if (c->id == "xtraProfiles") continue;  // the temporary profile, not a category
    GroupInfo g;
    g.path = "profiles\\" + Utf8Id(c->id);
    g.name = U16ToUtf8(c->name);
    const RecordValue* active = c->OwnValue("activeProfileId");
    // Without an integer value naming the active profile the category counts as chosen by signal.
    // This test also guards the use of the pointer in the loop below.
    g.bySignal = !active || active->kind != "integer";
    for (const auto& p : c->folders) {
      g.profiles.emplace_back(Utf8Id(p->id), U16ToUtf8(p->name));
      // Profile ids are built from the category's: id "c" with value 2 makes "c_profile2" the
      // active one.
      if (!g.bySignal && p->id == c->id + "_profile" + std::to_string(active->integerValue)) {
        g.activeId = Utf8Id(p->id);
        g.activeName = U16ToUtf8(p->name);
      }
    }
    out.push_back(std::move(g));
  }
  return out;
}

}  // namespace orlcli
