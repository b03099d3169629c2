// A small C++ host of orlSettings: the same steps as c_host.c, with the handle and the
// library's texts in small RAII wrappers. Prints the folders below "processing" and
// exports the settings blob, which it frees with LocalFree.
//
//   cpp_host SETTINGS-FILE
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "orlSettings.h"

namespace {

using Text = std::basic_string<orlChar>;

Text FromAscii(const char* s) {
  Text t;
  // Going through unsigned char keeps a byte such as 0xE9 at 0x00E9; where char is signed, a
  // direct cast would give 0xFFE9.
  for (; *s; ++s) t.push_back(static_cast<orlChar>(static_cast<unsigned char>(*s)));
  return t;
}

std::string ToAscii(const Text& t) {
  std::string s;
  for (orlChar c : t) s.push_back(c < 128 ? static_cast<char>(c) : '?');
  return s;
}

// The settings handle, released (never saved) when it goes out of scope.
class Settings {
 public:
  // When this throws, the destructor does not run, so orlSettings_Final is never given a null
  // handle from here.
  explicit Settings(const Text& file) : h_(orlSettings_Init(file.c_str(), nullptr, nullptr)) {
    if (!h_) throw std::runtime_error("no handle");
  }
  ~Settings() { orlSettings_Final(&h_); }
  // A copy would hold the same handle and finalise it a second time.
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  int64_t Revision() const {
    int64_t r = 0;
    // A handle can exist without settings behind it, so a non-null h_ alone does not prove that
    // the file was loaded.
    if (!orlSettings_GetRevision(h_, &r)) throw std::runtime_error("the handle holds no settings");
    return r;
  }
  int32_t Integer(const Text& path) const {
    int32_t v = 0;
    if (!orlSettings_GetInteger(h_, path.c_str(), &v)) throw std::runtime_error("cannot read " + ToAscii(path));
    return v;
  }
  void SetInteger(const Text& path, int32_t v) {
    if (!orlSettings_SetInteger(h_, path.c_str(), v)) throw std::runtime_error("cannot change " + ToAscii(path));
  }
  // The id of the index-th child folder, or false past the end.
  bool FolderAt(const Text& path, int32_t index, Text* id) const {
    orlChar idText[256], name[256], kind[64];
    // These match the array sizes above and are set afresh on each call, so nothing the library
    // writes into them carries over to the next index.
    int32_t idLength = 256, nameLength = 256, kindLength = 64;
    if (orlSettings_EnumFolders(h_, path.c_str(), index, idText, name, kind, &idLength, &nameLength, &kindLength)) {
      *id = idText;
      return true;
    }
    // Read straight after the failed call, before another call can replace the error. Only this
    // code means the end of the list; any other becomes an exception, so a real failure is not
    // mistaken for a short list.
    if (GetLastError() == ERROR_NO_MORE_ITEMS) return false;
    throw std::runtime_error("cannot list " + ToAscii(path));
  }
  size_t ExportedSize() const {
    void* data = nullptr;
    int32_t size = 0;
    if (!orlSettings_Export(h_, &data, &size)) throw std::runtime_error("no export");
    // Owns the blob from here on, so it is freed on return, after the size has been read. The
    // lambda gives LocalFree the plain function pointer type that the deleter needs.
    std::unique_ptr<void, void* (*)(void*)> owned(data, [](void* p) { return LocalFree(p); });
    return static_cast<size_t>(size);
  }

 private:
  orlHandle h_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cpp_host SETTINGS-FILE\n");
    return 2;
  }
  // Checked before any handle is opened, since the calls below rely on the header's declarations
  // matching the loaded library.
  if (!ORLSETTINGS_VERSION_COMPATIBLE(orlSettings_GetVersion())) {
    std::fprintf(stderr, "cpp_host: built for orlSettings %s, loaded %s\n", ORLSETTINGS_VERSION,
                 orlSettings_GetVersionText());
    return 1;
  }
  try {
    const Text file = FromAscii(argv[1]);
    const Text level = ORL_TEXT("processing\\artifactRemoval\\debandLevel");
    Settings settings(file);
    const int64_t before = settings.Revision();
    // Always differs from the stored value: 0 becomes 1, and anything else, say 2, becomes 0.
    // Writing an equal value could not show that the change took.
    const int32_t wanted = settings.Integer(level) == 0 ? 1 : 0;
    settings.SetInteger(level, wanted);
    // One write must raise the revision by exactly one: from 7 it has to reach 8, and 7 or 9 both
    // fail.
    if (settings.Integer(level) != wanted || settings.Revision() != before + 1)
      throw std::runtime_error("the change did not take");
    std::printf("orlSettings %s: revision %lld -> %lld, debandLevel %d\n", orlSettings_GetVersionText(),
                static_cast<long long>(before), static_cast<long long>(settings.Revision()), wanted);
    Text id;
    int32_t n = 0;
    // FolderAt returns false at the first index past the end, so n finishes as the number of
    // folders listed.
    for (; settings.FolderAt(ORL_TEXT("processing"), n, &id); ++n) std::printf("  processing\\%s\n", ToAscii(id).c_str());
    if (n == 0) throw std::runtime_error("processing has no folders");
    std::printf("settings blob: %zu bytes\n", settings.ExportedSize());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cpp_host: %s (last error %u)\n", e.what(), static_cast<unsigned>(GetLastError()));
    return 1;
  }
  return 0;
}
