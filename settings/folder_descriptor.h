// What a folder holds that its copies share: identity (kind, id, display name), page
// fields, help, reserved and, for plain folders, the stored props record. Every default
// tree's folders share the template's (settings/default_settings.h); renaming a folder
// (SetID, SetName) or reading a props record gives it a private copy first.
#pragma once

#include <cstdint>

#include "platform/text_types.h"
#include "settings/shared_descriptor.h"

namespace orl {

class FolderDescriptor final : public SharedDescriptor {
 public:
  FolderDescriptor(const AnsiString& type, const AnsiString& id, const WideString& name, const AnsiString& tabName,
                   int32_t tabVersion, int32_t tabCompatible, const WideString& help, const AnsiString& reserved,
                   bool profileable)
      : id(id),
        name(name),
        type(type),
        tabName(tabName),
        tabVersion(tabVersion),
        tabCompatible(tabCompatible),
        help(help),
        reserved(reserved),
        profileable(profileable) {}

  AnsiString id;
  WideString name;
  AnsiString type;
  AnsiString tabName;
  int32_t tabVersion;
  int32_t tabCompatible;
  WideString help;
  AnsiString reserved;
  // Fixed when the folder is built from its first id (a later SetID keeps it).
  bool profileable;
  // A plain folder's props record, kept as read.
  Bytes props;
};

}  // namespace orl
