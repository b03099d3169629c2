#include "tests/fakes/drm_tree.h"

#include <cstdlib>
#include <fstream>
#include <list>
#include <random>

namespace orltest {

namespace {

void Write(const std::filesystem::path& p, const std::string& data) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << data;
}

// putenv keeps the very text it is given, and finds the variable again by reading the
// text it holds, so no text once given may ever be freed or changed: each setting gets
// a text of its own that lives for the whole process. (Reusing one string freed the
// previous text while the environment still pointed at it; the next putenv then missed
// the variable and added a second entry, whose freed text a later getenv could read
// after the heap had shrunk.)
void SetDrmRoot(const std::string& value) {
  // Held by a never-destroyed list, whose elements never move.
  static auto* texts = new std::list<std::string>;
  texts->push_back("ORL_DRM_ROOT=" + value);
  putenv(texts->back().data());
}

}  // namespace

FakeDrmTree::FakeDrmTree() {
  std::random_device rd;
  for (;;) {
    root_ = std::filesystem::temp_directory_path() / ("orl-drm-" + std::to_string(rd()));
    std::error_code ec;
    if (std::filesystem::create_directory(root_, ec)) break;
  }
  SetDrmRoot(root_.string());
}

FakeDrmTree::~FakeDrmTree() {
  SetDrmRoot("");
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

void FakeDrmTree::AddCard(const std::string& card, const std::string& vendor, const std::string& device,
                          const std::string& driver) {
  Write(root_ / card / "device" / "vendor", vendor + "\n");
  Write(root_ / card / "device" / "device", device + "\n");
  Write(root_ / card / "device" / "uevent", "DRIVER=" + driver + "\nPCI_CLASS=30000\n");
}

void FakeDrmTree::AddConnector(const std::string& name, bool connected, const std::string& edid,
                               const std::string& firstMode) {
  Write(root_ / name / "status", connected ? "connected\n" : "disconnected\n");
  Write(root_ / name / "edid", edid);
  Write(root_ / name / "modes", firstMode.empty() ? "" : firstMode + "\n1280x720\n");
}

}  // namespace orltest
