// A read-only view of an exported settings blob ("ocfg", version 1, revision, tree
// record). The enumeration exports name folders and values but not what a host also
// wants to show: the root's own children, the allowed range of a value, which displays
// are connected and which profile of a group is active. Those are read from the blob
// orlSettings_Export hands out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "text.h"

namespace orlcli {

struct RecordValue {
  std::string kind, id, name;  // 8-bit texts as stored (Windows-1252)
  bool decoded = false;        // props of a known kind were read
  std::u16string text;         // the value as text
  std::u16string stringRange;  // string: allowed texts separated by "|", empty = any
  std::string integerRange;    // integer: items separated by "|", "a..b" intervals
  int32_t integerValue = 0;
  bool booleanValue = false;
};

struct RecordFolder {
  std::string kind, id;  // 8-bit texts
  std::u16string name;
  RecordFolder* parent = nullptr;
  // Props of the kinds a host looks at.
  std::string deviceType;       // device
  std::string idType;           // id
  bool active = false;          // id: the display is connected
  bool renderTarget = false;    // id: the host renders to it
  std::vector<std::unique_ptr<RecordFolder>> folders;
  std::vector<RecordValue> values;

  // Own child folder or value by id or display name, without regard to case.
  const RecordFolder* Child(const std::string& idOrName) const;
  const RecordValue* OwnValue(const std::string& idOrName) const;
  // The lookups of the library: own entries first, then the subtree in list order; a
  // profile group is searched only through its active profile when one is active.
  const RecordFolder* FindFolder(const std::string& idOrName) const;
  const RecordValue* FindValue(const std::string& idOrName, const std::string& kind) const;
  // "activeProfile" of a profile.
  bool IsActiveProfile() const;
  // Backslash-joined ids from below the root.
  std::string Path() const;
};

struct SettingsRecord {
  int64_t revision = 0;
  std::unique_ptr<RecordFolder> root;

  // A value path as the typed exports resolve it from the root: the first folder
  // component at any depth, further ones among the direct children, the value at any
  // depth below the last folder. Null when it does not resolve.
  const RecordValue* FindValuePath(const std::string& path, const std::string& kind) const;
  // A folder path: every component at any depth below the previous one.
  const RecordFolder* FindFolderPath(const std::string& path) const;
};

// True when the bytes begin like a settings blob: at least 16 bytes, "ocfg", version 1.
bool IsSettingsBlob(const Bytes& blob);
// Reads a blob; false when it is no settings blob or its record is damaged. Nesting is
// limited, every length is checked before it is used.
bool ReadSettingsRecord(const Bytes& blob, SettingsRecord* out);

}  // namespace orlcli
