// What a host's settings editor shows about one value or folder: kind, range in text
// and parsed form, default and neutral value as text, the page that holds it, whether
// it is profileable or lives inside a profile. Read-only views of the model; the
// caller holds the handle's lock.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/text_types.h"
#include "settings/folder.h"

namespace orl {

// The kind of a described value; none for a value of no known kind.
enum ValueKind : int32_t {
  kValueKindNone = 0,
  kValueKindString = 1,
  kValueKindInteger = 2,
  kValueKindBoolean = 3,
  kValueKindBinary = 4,
};

// The form of a value's range.
enum RangeForm : int32_t {
  kRangeAny = 0,       // every value of the kind (booleans, binaries, empty ranges)
  kRangeInterval = 1,  // integer: every number from minimum to maximum
  kRangeList = 2,      // the items of RangeItems
};

// The numbers and flags of a value.
struct ValueDescription {
  ValueKind kind = kValueKindNone;
  RangeForm rangeForm = kRangeAny;
  int32_t minimum = 0;  // kRangeInterval: the bounds, inclusive; a bound that does not
  int32_t maximum = 0;  //   parse leaves the interval empty (minimum > maximum)
  int32_t choiceCount = 0;     // kRangeList: the number of items
  int32_t defaultInteger = 0;  // integer: the default; boolean: 1 or 0
  int32_t neutralInteger = 0;  // integer and boolean: the neutral value as stored
  bool profileable = false;    // the folder holding the value is a profileable page
  bool inProfile = false;      // the value lives inside a profile
};

// The text fields of a value.
enum ValueTextField : int32_t {
  kValueTextPath = 0,
  kValueTextId = 1,
  kValueTextName = 2,
  kValueTextHelp = 3,
  kValueTextKind = 4,
  kValueTextRange = 5,
  kValueTextDefault = 6,
  kValueTextNeutral = 7,
  kValueTextCurrent = 8,
  kValueTextPage = 9,
  kValueTextPageName = 10,
  kValueTextTab = 11,
};

// The numbers and flags of a folder.
struct FolderDescription {
  int32_t folderCount = 0;  // own child folders
  int32_t valueCount = 0;   // own values
  int32_t tabVersion = 0;
  int32_t tabCompatible = 0;
  bool profileable = false;    // one of the profileable pages
  bool inProfile = false;      // lies inside a profile
  bool connected = false;      // device: one of its identifications is active; id: it is active
  bool renderTarget = false;   // device or id: carries the render-target mark
  bool activeProfile = false;  // profile: the active one of its group
  bool autoselect = false;     // profile group: automatic selection is on
};

// The text fields of a folder.
enum FolderTextField : int32_t {
  kFolderTextPath = 0,
  kFolderTextId = 1,
  kFolderTextName = 2,
  kFolderTextKind = 3,
  kFolderTextTab = 4,
  kFolderTextHelp = 5,
  kFolderTextType = 6,
};

// The value a host's path names, tried as string, integer, boolean, binary in turn (the
// order of the typed reads); none when no value of a known kind resolves.
Ref<IValue> ResolveAnyValue(const AnsiString& currentId, IFolder* root, const WideString& path);

// The range items of a value: the "|"-separated items of a string or integer range;
// empty for booleans, binaries and empty ranges.
std::vector<WideString> RangeItems(const IValue& v);

// The numbers and flags of the value.
ValueDescription DescribeValueInfo(const IValue& v);

// One text field of a value (ValueTextField); false for an unknown field.
bool ValueInfoText(const IValue& v, int32_t field, WideString* out);

// The path of a folder or value below the root: ids joined by backslashes, without
// the root's own id.
AnsiString PathBelowRoot(const AnsiString& fullPath);

// The numbers and flags of a folder, and one text field (FolderTextField); false for an
// unknown field.
FolderDescription DescribeFolderInfo(const IFolder& f);
bool FolderInfoText(const IFolder& f, int32_t field, WideString* out);

}  // namespace orl
