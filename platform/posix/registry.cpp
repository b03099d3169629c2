// The registry on POSIX systems: a folder tree under a root, one folder per key and
// one file per value.
//
//   <root>/HKCU/Software/Kelbrin/Orlenta/Settings
//
// The root is $ORL_REGISTRY_ROOT when set (tests point it at a temporary folder),
// else <UserDataFolder>/orlSettings/registry. A value file holds the value's type as
// 4 bytes little-endian followed by the value's bytes; it is replaced atomically on
// every write (new files 0600, new folders 0700: the values are the user's). Names are
// matched without regard to case, as Windows does, and the spelling of the first write
// is kept. In file names '%', '/', control characters
// and a leading '.' are written as %XX; the unnamed (default) value is the file "%".
// Temporary files of the atomic writes start with '.', so they never look like values.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix/posix_env.h"
#include "platform/posix/posix_files.h"

namespace orl {

namespace {

std::string EncodeName(const WideString& name) {
  if (name.empty()) return "%";
  std::string utf8 = WideToUtf8(name);
  std::string out;
  static const char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < utf8.size(); ++i) {
    auto c = static_cast<unsigned char>(utf8[i]);
    if (c == '%' || c == '/' || c < 0x20 || c == 0x7F || (i == 0 && c == '.')) {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// False for names this scheme never writes (temporary files, malformed escapes).
bool DecodeName(const std::string& file, WideString* name) {
  if (file.empty() || file[0] == '.') return false;
  if (file == "%") {
    name->clear();
    return true;
  }
  std::string utf8;
  for (size_t i = 0; i < file.size(); ++i) {
    if (file[i] != '%') {
      utf8.push_back(file[i]);
      continue;
    }
    if (i + 2 >= file.size()) return false;
    int hi = HexValue(file[i + 1]), lo = HexValue(file[i + 2]);
    if (hi < 0 || lo < 0) return false;
    utf8.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  *name = Utf8ToWide(utf8);
  return true;
}

// A to Z and the Latin-1 letters, as the registry compares names.
WideString Folded(const WideString& s) {
  WideString out = s;
  for (char16_t& c : out) {
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) c = static_cast<char16_t>(c - 0x20);
  }
  return out;
}

bool IsKind(const std::string& path, bool directory) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return directory ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

// The entry of folder that names `name` (a key folder or a value file): the exact
// spelling when it exists, else a spelling that differs only in case. Empty when none.
std::string FindEntry(const std::string& folder, const WideString& name, bool directory) {
  std::string exact = EncodeName(name);
  if (IsKind(folder + "/" + exact, directory)) return exact;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return {};
  WideString wanted = Folded(name);
  std::string found;
  while (dirent* e = ::readdir(dir)) {
    WideString decoded;
    if (!DecodeName(e->d_name, &decoded) || Folded(decoded) != wanted) continue;
    if (IsKind(folder + "/" + e->d_name, directory)) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

std::vector<WideString> SplitKey(const WideString& key) {
  std::vector<WideString> parts;
  size_t start = 0;
  while (start <= key.size()) {
    size_t end = key.find(u'\\', start);
    if (end == WideString::npos) end = key.size();
    if (end > start) parts.push_back(key.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The folder of a hive; empty when no root can be found.
std::string HiveFolder(PosixEnv* env, RegistryHive hive) {
  std::string root = env->GetEnvVar("ORL_REGISTRY_ROOT");
  if (root.empty()) {
    WideString data = env->UserDataFolder();
    if (data.empty()) return {};
    root = WideToUtf8(data) + "/orlSettings/registry";
  }
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root + (hive == RegistryHive::CurrentUser ? "/HKCU" : "/HKLM");
}

// The folder of an existing key, or empty.
std::string OpenKey(PosixEnv* env, RegistryHive hive, const WideString& key) {
  std::string folder = HiveFolder(env, hive);
  if (folder.empty() || !IsKind(folder, true)) return {};
  for (const WideString& part : SplitKey(key)) {
    std::string entry = FindEntry(folder, part, true);
    if (entry.empty()) return {};
    folder += "/" + entry;
  }
  return folder;
}

// The folder of a key, created with its missing parents. Empty on failure.
std::string CreateKey(PosixEnv* env, RegistryHive hive, const WideString& key) {
  std::string folder = HiveFolder(env, hive);
  if (folder.empty() || !posix::MakeDirectories(folder)) return {};
  for (const WideString& part : SplitKey(key)) {
    std::string entry = FindEntry(folder, part, true);
    if (entry.empty()) {
      entry = EncodeName(part);
      if (::mkdir((folder + "/" + entry).c_str(), 0700) != 0 && errno != EEXIST) return {};
      if (!IsKind(folder + "/" + entry, true)) return {};
    }
    folder += "/" + entry;
  }
  return folder;
}

}  // namespace

bool PosixEnv::RegReadValue(RegistryHive hive, const WideString& key, const WideString& name, Bytes* data,
                            RegistryType* type) {
  std::string folder = OpenKey(this, hive, key);
  if (folder.empty()) return false;
  std::string entry = FindEntry(folder, name, false);
  Bytes raw;
  if (entry.empty() || !posix::ReadWholeFile(folder + "/" + entry, &raw, kMaxRegistryValue + 4) || raw.size() < 4) {
    return false;
  }
  uint32_t t = 0;
  for (int i = 3; i >= 0; --i) t = (t << 8) | static_cast<unsigned char>(raw[static_cast<size_t>(i)]);
  if (type) *type = static_cast<RegistryType>(t);
  if (data) data->assign(raw, 4, Bytes::npos);
  return true;
}

bool PosixEnv::RegWriteValue(RegistryHive hive, const WideString& key, const WideString& name, RegistryType type,
                             const Bytes& data) {
  std::string folder = CreateKey(this, hive, key);
  if (folder.empty()) return false;
  std::string entry = FindEntry(folder, name, false);
  if (entry.empty()) entry = EncodeName(name);
  // The value file is the type, 4 bytes little-endian, then the data.
  auto t = static_cast<uint32_t>(type);
  char head[4];
  for (int i = 0; i < 4; ++i) head[i] = static_cast<char>((t >> (8 * i)) & 0xFF);
  return posix::WriteFileAtomically(folder + "/" + entry, std::string_view(head, 4), data);
}

bool PosixEnv::RegRemoveValue(RegistryHive hive, const WideString& key, const WideString& name) {
  std::string folder = OpenKey(this, hive, key);
  if (folder.empty()) return false;
  std::string entry = FindEntry(folder, name, false);
  return !entry.empty() && ::unlink((folder + "/" + entry).c_str()) == 0;
}

// In the order of the folded names, as the Windows registry lists them.
bool PosixEnv::RegEnumSubKeys(RegistryHive hive, const WideString& key, std::vector<WideString>* out) {
  std::string folder = OpenKey(this, hive, key);
  if (folder.empty()) return false;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  std::vector<WideString> names;
  while (dirent* e = ::readdir(dir)) {
    WideString decoded;
    if (DecodeName(e->d_name, &decoded) && !decoded.empty() && IsKind(folder + "/" + e->d_name, true)) {
      names.push_back(std::move(decoded));
    }
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end(),
            [](const WideString& a, const WideString& b) { return Folded(a) < Folded(b); });
  *out = std::move(names);
  return true;
}

}  // namespace orl
