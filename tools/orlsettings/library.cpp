/*
 * Wraps the library's C calls so that callers deal in UTF-8 strings, byte strings and optionals.
 * Each path is converted on the way in, and texts are converted back on the way out. The four
 * listings share one loop, ListWith, which raises an index until the library reports the end; the
 * functions around it only bind the export, the handle and the path. Binary results pass through
 * TakeBytes, which copies before it frees. A failed call shows as an empty optional or an empty
 * result.
 */
#include "library.h"

namespace orlcli {

Settings::Settings(const std::string& fileUtf8, orlMonitor monitor) {
  Text file = FromUtf8(fileUtf8);
  handle_ = orlSettings_Init(file.c_str(), nullptr, monitor);
}

Settings::~Settings() {
  if (handle_) orlSettings_Final(&handle_);
}

Bytes TakeBytes(void* data, int32_t size) {
  Bytes out;
  // A block of size zero gives empty bytes but is still freed below; a null pointer gives empty
  // bytes and frees nothing.
  if (data && size > 0) out.assign(static_cast<const char*>(data), static_cast<size_t>(size));
  if (data) LocalFree(data);
  return out;
}

std::optional<ValueRead> ReadValue(orlHandle h, const std::string& pathUtf8) {
  Text path = FromUtf8(pathUtf8);
  ValueRead v;
  // The first typed read that succeeds names the kind, so the order of the four decides if a value
  // answers to more than one.
  if (ReadText([&](orlChar* b, int32_t* n) { return orlSettings_GetString(h, path.c_str(), b, n); }, &v.text)) {
    v.kind = "string";
    return v;
  }
  if (orlSettings_GetInteger(h, path.c_str(), &v.integer)) {
    v.kind = "integer";
    return v;
  }
  orlBool b = 0;
  if (orlSettings_GetBoolean(h, path.c_str(), &b)) {
    v.kind = "boolean";
    v.boolean = b != 0;
    return v;
  }
  void* data = nullptr;
  int32_t size = 0;
  if (orlSettings_GetBinary(h, path.c_str(), &data, &size)) {
    v.kind = "binary";
    v.binary = TakeBytes(data, size);
    return v;
  }
  return std::nullopt;
}

namespace {

using EnumExport = orlBool(ORL_CALL*)(orlHandle, const orlChar*, int32_t, orlChar*, orlChar*, orlChar*, int32_t*,
                                      int32_t*, int32_t*);
using EnumRootExport = orlBool(ORL_CALL*)(orlHandle, int32_t, orlChar*, orlChar*, orlChar*, int32_t*, int32_t*,
                                          int32_t*);

// call(index, id, name, kind, lengths...) is one enumeration export bound to its folder.
template <typename Call>
std::optional<std::vector<Entry>> ListWith(Call&& call) {
  // The index moves on only after a success, so a retry with larger buffers asks for the same
  // entry again.
  std::vector<Entry> out;
  std::vector<orlChar> id(128), name(256), kind(32);
  for (int32_t index = 0;;) {
    int32_t lengths[3] = {static_cast<int32_t>(id.size()), static_cast<int32_t>(name.size()),
                          static_cast<int32_t>(kind.size())};
    // Cleared first, so that the error read after a failure is not one left by an earlier call.
    SetLastError(0);
    if (call(index, id.data(), name.data(), kind.data(), &lengths[0], &lengths[1], &lengths[2])) {
      auto utf8 = [](const std::vector<orlChar>& b) {
        // The text ends at its first null, so remains of a longer entry from an earlier round are
        // not taken along.
        return ToUtf8(b.data(), std::char_traits<orlChar>::length(b.data()));
      };
      out.push_back({utf8(id), utf8(name), utf8(kind)});
      ++index;
      continue;
    }
    uint32_t error = GetLastError();
    // At index 0 this gives an empty list, which means a folder without children, unlike the empty
    // optional for a failure.
    if (error == ERROR_NO_MORE_ITEMS) return out;
    if (error == ERROR_MORE_DATA) {
      // Every length now holds the size its text needs; the same index again.
      bool grew = false;
      std::vector<orlChar>* buffers[3] = {&id, &name, &kind};
      for (int k = 0; k < 3; ++k) {
        // With a name buffer of 256 and a needed length of 300, only that buffer grows to 300.
        // When nothing grew, a retry would fail in the same way forever, so control falls through
        // to the exits below.
        if (lengths[k] > static_cast<int32_t>(buffers[k]->size())) {
          buffers[k]->assign(static_cast<size_t>(lengths[k]), 0);
          grew = true;
        }
      }
      if (grew) continue;
    }
    // An unknown path, or a failure that repeating would not cure.
    if (index == 0) return std::nullopt;
    return out;
  }
}

std::optional<std::vector<Entry>> List(EnumExport call, orlHandle h, const std::string& pathUtf8) {
  Text path = FromUtf8(pathUtf8);
  return ListWith([&](int32_t i, orlChar* a, orlChar* b, orlChar* c, int32_t* la, int32_t* lb, int32_t* lc) {
    return call(h, path.c_str(), i, a, b, c, la, lb, lc);
  });
}

// The root has no path that could be wrong, so a failure on the first entry becomes an empty list
// here.
std::vector<Entry> ListRoot(EnumRootExport call, orlHandle h) {
  return ListWith([&](int32_t i, orlChar* a, orlChar* b, orlChar* c, int32_t* la, int32_t* lb, int32_t* lc) {
           return call(h, i, a, b, c, la, lb, lc);
         })
      .value_or(std::vector<Entry>{});
}

}  // namespace

std::optional<std::vector<Entry>> ListFolders(orlHandle h, const std::string& path) {
  return List(&orlSettings_EnumFolders, h, path);
}

std::optional<std::vector<Entry>> ListValues(orlHandle h, const std::string& path) {
  return List(&orlSettings_EnumValues, h, path);
}

std::vector<Entry> ListRootFolders(orlHandle h) { return ListRoot(&orlSettings_EnumRootFolders, h); }
std::vector<Entry> ListRootValues(orlHandle h) { return ListRoot(&orlSettings_EnumRootValues, h); }

std::optional<std::vector<Entry>> ChildFolders(orlHandle h, const std::string& path) {
  if (path.empty()) return ListRootFolders(h);
  return ListFolders(h, path);
}

std::optional<std::vector<Entry>> ChildValues(orlHandle h, const std::string& path) {
  if (path.empty()) return ListRootValues(h);
  return ListValues(h, path);
}

std::optional<orlFolderInfo> DescribeFolder(orlHandle h, const std::string& pathUtf8) {
  Text path = FromUtf8(pathUtf8);
  orlFolderInfo info{};
  if (!orlSettings_DescribeFolder(h, path.c_str(), &info)) return std::nullopt;
  return info;
}

std::string FolderText(orlHandle h, const std::string& pathUtf8, int32_t field) {
  Text path = FromUtf8(pathUtf8);
  std::string out;
  if (!ReadText([&](orlChar* b, int32_t* n) { return orlSettings_GetFolderText(h, path.c_str(), field, b, n); }, &out)) {
    return {};
  }
  return out;
}

Bytes ExportBlob(orlHandle h) {
  void* data = nullptr;
  int32_t size = 0;
  if (!orlSettings_Export(h, &data, &size)) return Bytes();
  return TakeBytes(data, size);
}

}  // namespace orlcli
