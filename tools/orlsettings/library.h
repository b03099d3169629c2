// The host's side of the library's calling conventions: UTF-8 in and out, texts that
// grow their buffer until they fit, caller-freed byte strings freed, and one owner of
// the settings handle.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "orlSettings.h"
#include "text.h"

namespace orlcli {

// Owns a settings handle; orlSettings_Final on destruction (which never saves).
class Settings {
 public:
  Settings(const std::string& fileUtf8, orlMonitor monitor);
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;
  orlHandle handle() const { return handle_; }
  bool ok() const { return handle_ != nullptr; }

 private:
  orlHandle handle_ = nullptr;
};

// Runs an export that writes a text into a caller buffer (buffer, in/out length) until
// the text fits. False when the export fails for any reason but a short buffer.
template <typename Call>
bool ReadText(Call&& call, std::string* out) {
  std::vector<orlChar> buffer(256);
  for (int tries = 0; tries < 4; ++tries) {
    int32_t length = static_cast<int32_t>(buffer.size());
    SetLastError(0);
    if (call(buffer.data(), &length)) {
      *out = ToUtf8(buffer.data(), std::char_traits<orlChar>::length(buffer.data()));
      return true;
    }
    if (GetLastError() != ERROR_MORE_DATA || length <= static_cast<int32_t>(buffer.size())) return false;
    buffer.assign(static_cast<size_t>(length), 0);
  }
  return false;
}

// A value read by path, with the kind it turned out to have.
struct ValueRead {
  std::string kind;   // "string", "integer", "boolean", "binary"
  std::string text;   // string value (UTF-8)
  int32_t integer = 0;
  bool boolean = false;
  Bytes binary;
};
// Tries the four typed reads in turn; none when no value of any kind has that path.
std::optional<ValueRead> ReadValue(orlHandle h, const std::string& path);

// One entry of orlSettings_EnumFolders / orlSettings_EnumValues.
struct Entry {
  std::string id, name, kind;
};
// All child folders (or values) of a folder path; none when the path names no folder.
std::optional<std::vector<Entry>> ListFolders(orlHandle h, const std::string& path);
std::optional<std::vector<Entry>> ListValues(orlHandle h, const std::string& path);

// The same for the root's own children (orlSettings_EnumRootFolders / ...RootValues).
std::vector<Entry> ListRootFolders(orlHandle h);
std::vector<Entry> ListRootValues(orlHandle h);
// Folders and values of a folder path, the empty path being the root.
std::optional<std::vector<Entry>> ChildFolders(orlHandle h, const std::string& path);
std::optional<std::vector<Entry>> ChildValues(orlHandle h, const std::string& path);

// orlSettings_DescribeFolder and one text of orlSettings_GetFolderText (empty path: the
// root); none / empty when the path names no folder.
std::optional<orlFolderInfo> DescribeFolder(orlHandle h, const std::string& path);
std::string FolderText(orlHandle h, const std::string& path, int32_t field);

// The settings blob of orlSettings_Export; empty when the handle holds no tree.
Bytes ExportBlob(orlHandle h);

// A byte string the library allocated, copied and freed.
Bytes TakeBytes(void* data, int32_t size);

}  // namespace orlcli
