/*
 * Compares one identification folder with one monitor. The monitor picks the rule, not the folder:
 * when it has an EDID, a folder of id type "id" cannot match, even if name and device id agree.
 */
#include "displays/identification_match.h"

#include "displays/device_template.h"

namespace orl {

bool IdentificationMatches(const IFolder* identification, const MonitorIdentity& monitor) {
  const IID* id = As<IID>(identification);
  if (!id || identification->Type_() != kKindId) return false;
  if (!monitor.edid.empty()) {
    if (id->IdType() != kEdidIdType || identification->ValueCount() != 2) return false;
    const IBinaryValue* stored = As<IBinaryValue>(identification->GetValue(0));
    return stored && stored->GetValue().compare(0, monitor.edid.size(), monitor.edid) == 0 &&
           stored->GetValue().size() >= monitor.edid.size();
  }
  if (id->IdType() != kNameIdType || identification->ValueCount() != 3) return false;
  // Values are taken by position, not by name, so the order in which the template creates them is
  // part of the rule.
  const IStringValue* name = As<IStringValue>(identification->GetValue(0));
  const IStringValue* device = As<IStringValue>(identification->GetValue(1));
  return name && device && name->GetValue() == monitor.monitorName && device->GetValue() == monitor.monitorDeviceId;
}

IBinaryValue* OwnEdidValue(const IFolder* identification) {
  return As<IBinaryValue>(identification->FindValue("edid", false));
}

}  // namespace orl
