// The description texts from which new device and identification folders are built.
#pragma once

#include "platform/text_types.h"

namespace orl {

inline constexpr char kReceiverDeviceType[] = "receiver";
inline constexpr char kUnknownDeviceType[] = "unknown";
inline constexpr char kEdidIdType[] = "edid";
inline constexpr char kNameIdType[] = "id";

// "[device\<id>\<name>\DeviceTab\1\1\help\<type>]", the six settings subfolders
// (properties, calibration, displayModes, colorGamma, hdr, screenConfig) unless the
// type is "receiver", and "[/folder]". Backslashes and brackets in the texts are
// replaced, since the language cannot hold them; callers set the real texts after
// parsing.
WideString DeviceTemplateText(const AnsiString& id, const WideString& name, const AnsiString& deviceType);

// An identification folder: of id type "edid" with the values edid and outputDevice,
// of any other id type (id type "id") with monitorName, deviceId and outputDevice.
WideString IdentificationTemplateText(const AnsiString& id, const AnsiString& idType, const WideString& name);

}  // namespace orl
