// Helpers shared by the API tests: texts, a temporary folder, the stored copies of the
// settings (file and registry), and a small writer of settings blobs so a test can
// store exactly the tree it needs.
//
// The registry is reached through the platform layer's own registry functions, which
// talk to the real registry on Windows and to the value-file store named by
// ORL_REGISTRY_ROOT elsewhere; the test program sets that variable for the library
// and for itself (see the CMake test definition).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "orlSettings.h"
#include "platform/env.h"

namespace orltest {

using Text = std::basic_string<orlChar>;
using Bytes = std::string;

// ASCII (or Latin-1) to the library's text type.
inline Text T(const std::string& s) {
  Text t;
  for (unsigned char c : s) t.push_back(static_cast<orlChar>(c));
  return t;
}

inline std::string Narrow(const orlChar* s) {
  std::string out;
  for (; s && *s; ++s) out.push_back(static_cast<char>(*s));
  return out;
}

inline Text PathText(const std::filesystem::path& p) {
  std::u16string u = p.u16string();
  return Text(u.begin(), u.end());
}

inline orl::WideString Wide(const std::filesystem::path& p) { return p.u16string(); }

// A fresh folder below the system's temporary folder, removed with its contents.
class TempDir {
 public:
  TempDir() {
    auto base = std::filesystem::temp_directory_path();
    for (uint32_t n = orl::Env::Default()->Random();; ++n) {
      path_ = base / ("orl-api-" + std::to_string(n));
      std::error_code ec;
      if (std::filesystem::create_directory(path_, ec)) break;
    }
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline bool ReadFileBytes(const std::filesystem::path& p, Bytes* out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

inline void WriteFileBytes(const std::filesystem::path& p, const Bytes& data) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// ---- The registry copy: HKEY_CURRENT_USER\Software\Kelbrin\Orlenta.
inline const orl::WideString kKey = u"Software\\Kelbrin\\Orlenta";

inline bool ReadRegistryValue(const char16_t* name, Bytes* out) {
  return orl::Env::Default()->RegReadValue(orl::RegistryHive::CurrentUser, kKey, name, out, nullptr);
}
inline void WriteRegistryValue(const char16_t* name, const Bytes& data) {
  ASSERT_TRUE(orl::Env::Default()->RegWriteValue(orl::RegistryHive::CurrentUser, kKey, name,
                                                 orl::RegistryType::Binary, data));
}
inline void RemoveRegistryValue(const char16_t* name) {
  orl::Env::Default()->RegRemoveValue(orl::RegistryHive::CurrentUser, kKey, name);
}
// Removes every copy the store may have left in the registry by an earlier test.
inline void ClearRegistryCopies() {
  RemoveRegistryValue(u"Settings");
  RemoveRegistryValue(u"Settings.unreadable");
}

// ---- Settings blobs and tree records, written independently of the library.
inline void PutI32(Bytes* b, int32_t v) {
  for (int i = 0; i < 4; ++i) b->push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
}
inline void PutI64(Bytes* b, int64_t v) {
  for (int i = 0; i < 8; ++i) b->push_back(static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF));
}
inline void PutA(Bytes* b, const std::string& s) {
  PutI32(b, static_cast<int32_t>(s.size()));
  b->append(s);
}
inline void PutW(Bytes* b, const std::string& ascii) {
  PutI32(b, static_cast<int32_t>(ascii.size() * 2));
  for (char c : ascii) {
    b->push_back(c);
    b->push_back(0);
  }
}

inline Bytes ValueRecord(const std::string& kind, const std::string& id, const Bytes& props) {
  Bytes b;
  PutA(&b, kind);
  PutA(&b, id);
  PutA(&b, id);  // display name
  PutW(&b, "help");
  PutA(&b, "");
  PutA(&b, props);
  return b;
}
inline Bytes IntegerValue(const std::string& id, int32_t v, const std::string& range = "") {
  Bytes p;
  PutW(&p, std::to_string(v));
  PutI32(&p, 1);
  PutI32(&p, v);
  PutA(&p, range);
  PutI32(&p, -1);
  PutI32(&p, 0);
  return ValueRecord("integer", id, p);
}
inline Bytes StringValue(const std::string& id, const std::string& v, const std::string& range = "") {
  Bytes p;
  PutW(&p, v);
  PutI32(&p, 1);
  PutW(&p, v);
  PutW(&p, range);
  PutW(&p, "");
  PutW(&p, "");
  return ValueRecord("string", id, p);
}
inline Bytes BooleanValue(const std::string& id, bool v) {
  Bytes p;
  PutW(&p, v ? "+" : "-");
  PutI32(&p, 1);
  p.push_back(v ? 1 : 0);
  PutI32(&p, v ? 1 : 0);
  p.push_back(v ? 1 : 0);
  return ValueRecord("boolean", id, p);
}

// A folder record; props are written for the kinds that need them.
struct FolderSpec {
  std::string kind = "folder";
  std::string id;
  std::string name;  // empty: the id
  std::vector<FolderSpec> folders;
  std::vector<Bytes> values;
};

inline Bytes FolderRecord(const FolderSpec& f) {
  Bytes b;
  PutA(&b, f.kind);
  PutA(&b, f.id);
  PutW(&b, f.name.empty() ? f.id : f.name);
  PutA(&b, "NoneTab");
  PutI32(&b, 1);
  PutI32(&b, 1);
  PutW(&b, "help");
  PutA(&b, "");
  Bytes props;
  if (f.kind == "profileRoot" || f.kind == "profile") PutI32(&props, 1);
  if (f.kind == "device") {
    PutI32(&props, 1);
    PutA(&props, "monitor");
  }
  PutA(&b, props);
  PutI32(&b, static_cast<int32_t>(f.folders.size()));
  PutI32(&b, static_cast<int32_t>(f.values.size()));
  for (const auto& c : f.folders) PutA(&b, FolderRecord(c));
  for (const auto& v : f.values) PutA(&b, v);
  return b;
}

inline Bytes BlobOf(int64_t revision, const Bytes& record) {
  Bytes b("ocfg\x01\x00\x00\x00", 8);
  PutI64(&b, revision);
  return b + record;
}

inline Bytes WithRevision(Bytes blob, int64_t revision) {
  Bytes r;
  PutI64(&r, revision);
  if (blob.size() >= 16) blob.replace(8, 8, r);
  return blob;
}

inline int64_t RevisionOf(const Bytes& blob) {
  if (blob.size() < 16) return -1;
  uint64_t r = 0;
  for (int i = 7; i >= 0; --i) r = (r << 8) | static_cast<uint8_t>(blob[8 + i]);
  return static_cast<int64_t>(r);
}

// ---- Reading through the exports.
inline std::string GetString(orlHandle h, const std::string& path) {
  orlChar buf[512];
  int32_t len = 512;
  if (!orlSettings_GetString(h, T(path).c_str(), buf, &len)) return "<none>";
  return Narrow(buf);
}
inline int64_t Revision(orlHandle h) {
  int64_t r = -1;
  orlSettings_GetRevision(h, &r);
  return r;
}
inline Bytes ExportBlob(orlHandle h) {
  void* data = nullptr;
  int32_t size = 0;
  if (!orlSettings_Export(h, &data, &size)) return Bytes();
  Bytes b(static_cast<const char*>(data), static_cast<size_t>(size));
  LocalFree(data);
  return b;
}

// Owns a handle for the length of a test.
class Handle {
 public:
  explicit Handle(const Text& fileName) : h_(orlSettings_Init(fileName.c_str(), nullptr, nullptr)) {}
  Handle() : h_(orlSettings_Init(nullptr, nullptr, nullptr)) {}
  ~Handle() {
    if (h_) orlSettings_Final(&h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  orlHandle get() const { return h_; }
  operator orlHandle() const { return h_; }

 private:
  orlHandle h_;
};

// A test fixture with a settings file path in a fresh folder and no registry copy.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearRegistryCopies(); }
  void TearDown() override { ClearRegistryCopies(); }
  std::filesystem::path SettingsFile() const { return dir_.path() / "settings.bin"; }
  Text SettingsFileText() const { return PathText(SettingsFile()); }

  TempDir dir_;
};

}  // namespace orltest
