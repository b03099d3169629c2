// A small tree of DRM connectors in a temporary folder, laid out as the kernel shows
// them below /sys/class/drm, for the POSIX display enumeration. While the object
// lives, ORL_DRM_ROOT names the tree.
#pragma once

#include <filesystem>
#include <string>

namespace orltest {

class FakeDrmTree {
 public:
  FakeDrmTree();
  ~FakeDrmTree();
  FakeDrmTree(const FakeDrmTree&) = delete;
  FakeDrmTree& operator=(const FakeDrmTree&) = delete;

  // card0/device/{vendor,device,uevent}.
  void AddCard(const std::string& card, const std::string& vendor, const std::string& device,
               const std::string& driver);
  // card0-HDMI-A-1/{status,edid,modes}.
  void AddConnector(const std::string& name, bool connected, const std::string& edid,
                    const std::string& firstMode = "1920x1080");
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

}  // namespace orltest
